# Builds the page with npm and embeds it (with the shared assets) as a GResource.
find_program(NPM npm REQUIRED)
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)

set(INKVEIL_PAGE_DIST ${CMAKE_BINARY_DIR}/page-dist)
set(INKVEIL_RESOURCE_XML ${CMAKE_BINARY_DIR}/inkveil.gresource.xml)
set(INKVEIL_RESOURCE_C ${CMAKE_BINARY_DIR}/inkveil-resources.c)

file(GLOB_RECURSE INKVEIL_PAGE_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/ui/*.ts ${CMAKE_SOURCE_DIR}/ui/*.tsx ${CMAKE_SOURCE_DIR}/ui/*.css
  ${CMAKE_SOURCE_DIR}/ui/index.html ${CMAKE_SOURCE_DIR}/ui/package.json
  ${CMAKE_SOURCE_DIR}/ui/vite.config.* ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER INKVEIL_PAGE_INPUTS EXCLUDE REGEX "/(node_modules|dist|e2e)/|\\.test\\.tsx?$")

# The page embeds these settings: a change must rebuild it.
set(INKVEIL_PAGE_SETTINGS ${CMAKE_BINARY_DIR}/page-settings.txt)
file(CONFIGURE OUTPUT ${INKVEIL_PAGE_SETTINGS} CONTENT
  "${PROJECT_VERSION}\n${INKVEIL_LATEST_VERSION_URL}\n${INKVEIL_DOWNLOAD_URL}\n")

add_custom_command(
  OUTPUT ${INKVEIL_RESOURCE_XML}
  COMMAND ${CMAKE_COMMAND} -E env INKVEIL_VERSION=${PROJECT_VERSION}
          INKVEIL_LATEST_VERSION_URL=${INKVEIL_LATEST_VERSION_URL}
          INKVEIL_DOWNLOAD_URL=${INKVEIL_DOWNLOAD_URL}
          ${CMAKE_SOURCE_DIR}/scripts/with-node.sh ${NPM} run --silent build -- --outDir ${INKVEIL_PAGE_DIST} --emptyOutDir --logLevel warn
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/gresource-xml.sh ${INKVEIL_PAGE_DIST} ${INKVEIL_RESOURCE_XML}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui
  DEPENDS ${INKVEIL_PAGE_INPUTS} ${INKVEIL_PAGE_SETTINGS} ${CMAKE_SOURCE_DIR}/scripts/gresource-xml.sh
          ${CMAKE_SOURCE_DIR}/scripts/node-env.sh
  COMMENT "Building the page"
  VERBATIM)

add_custom_command(
  OUTPUT ${INKVEIL_RESOURCE_C}
  COMMAND ${GLIB_COMPILE_RESOURCES} --target=${INKVEIL_RESOURCE_C} --generate-source
          --sourcedir=${INKVEIL_PAGE_DIST} ${INKVEIL_RESOURCE_XML}
  DEPENDS ${INKVEIL_RESOURCE_XML}
  COMMENT "Embedding the page"
  VERBATIM)

add_custom_target(inkveil_resources DEPENDS ${INKVEIL_RESOURCE_C})
