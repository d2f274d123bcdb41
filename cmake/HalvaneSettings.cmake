# Production values of the settings compiled into the program. Nothing is read
# from files or the environment at run time; tests pass settings of their own.

set(HALVANE_PORTAL_ORIGIN "https://portal.halvane.example" CACHE STRING
  "Portal origin (scheme and host); must be https unless it is a loopback origin")
set(HALVANE_STOREFRONT_BASE_DOMAIN "halvane.store" CACHE STRING
  "Domain under which every storefront subdomain lives")
set(HALVANE_REQUEST_TIMEOUT_MS 20000 CACHE STRING
  "Time limit of an authenticated portal request, in milliseconds")
set(HALVANE_ACCOUNT_TIMEOUT_MS 15000 CACHE STRING
  "Time limit of an account request, in milliseconds")

# The token travels to this origin: refuse a build that would send it in the clear.
if(NOT HALVANE_PORTAL_ORIGIN MATCHES "^https://[^/@]+$"
   AND NOT HALVANE_PORTAL_ORIGIN MATCHES "^http://(127\\.[0-9.]+|localhost|\\[::1\\])(:[0-9]+)?$")
  message(FATAL_ERROR "HALVANE_PORTAL_ORIGIN must be an https origin (or http on a loopback host), "
                      "without a path: got '${HALVANE_PORTAL_ORIGIN}'")
endif()
