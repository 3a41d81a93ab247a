# `make package`: a Debian package of the install tree, build/inkveil_<version>_<arch>.deb.
set(INKVEIL_PACKAGE_MAINTAINER "The Inkveil developers <developers@inkveil.app>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME inkveil)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw over the screen while you present")
set(CPACK_PACKAGE_DESCRIPTION
  "A transparent, always-on-top overlay to sketch, box, point at and number things over
whatever is being presented, with a cursor ring and disc, a tray countdown and a command
line that reaches the running overlay.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${INKVEIL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${INKVEIL_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries' dependencies cannot show: the countdown's end sound and its player, and the
# desktop notification (optional: the toast and the sound still come without it).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "sound-theme-freedesktop, pulseaudio-utils | pipewire-bin | alsa-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "notification-daemon")
include(CPack)
