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

# A placeholder in Google's client-identifier form; a release build sets the
# identifier of its own OAuth client.
set(HALVANE_GOOGLE_CLIENT_ID "000000000000-halvanedesktopsigninplaceholder0.apps.googleusercontent.com"
  CACHE STRING "OAuth client identifier of the desktop Google sign-in")
set(HALVANE_GOOGLE_AUTH_ENDPOINT "https://accounts.google.com/o/oauth2/v2/auth" CACHE STRING
  "Google's authorisation endpoint, opened in the system browser")

# The halvane-demo build talks to portal-sim on this loopback port, and uses
# its Google stand-in.
set(HALVANE_DEMO_PORT 8787 CACHE STRING "Loopback port of portal-sim for halvane-demo")
