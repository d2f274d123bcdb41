# Finds every library the build needs; a missing one stops configure with
# the Debian package that provides it (scripts/install-deps installs them all).

function(halvane_require found what package)
  if(NOT ${found})
    message(FATAL_ERROR
      "${what} was not found. On Debian 12 install it with:\n"
      "  sudo apt-get install --no-install-recommends ${package}\n"
      "or run scripts/install-deps, which installs everything the build needs.")
  endif()
endfunction()

find_package(Qt6 6.4 QUIET COMPONENTS Core Concurrent Network DBus)
halvane_require(Qt6_FOUND "Qt 6.4 (Core, Concurrent, Network, DBus)" "qt6-base-dev")

find_package(Qt6 6.4 QUIET COMPONENTS Gui Qml Quick QuickControls2)
halvane_require(Qt6Quick_FOUND "Qt 6.4 Quick and Quick Controls" "qt6-declarative-dev")

find_package(Qt6 6.4 QUIET COMPONENTS Test)
halvane_require(Qt6Test_FOUND "Qt 6 Test" "qt6-base-dev")
find_package(Qt6 6.4 QUIET COMPONENTS QuickTest)
halvane_require(Qt6QuickTest_FOUND "Qt 6 Quick Test" "qt6-declarative-dev")

find_package(QCoro6 0.8 QUIET COMPONENTS Core Network)
halvane_require(QCoro6_FOUND "QCoro 0.8 for Qt 6" "qcoro-qt6-dev")

find_package(Qt6Keychain QUIET)
halvane_require(Qt6Keychain_FOUND "QtKeychain for Qt 6" "qtkeychain-qt6-dev")

find_package(nlohmann_json 3.11 QUIET)
halvane_require(nlohmann_json_FOUND "nlohmann::json 3.11" "nlohmann-json3-dev")

find_package(ICU 72 QUIET COMPONENTS uc i18n)
halvane_require(ICU_FOUND "ICU 72 (uc, i18n)" "libicu-dev")

qcoro_enable_coroutines()
