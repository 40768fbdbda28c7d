# site.cmake: included by the web build after the game's target: puts the page's own files (web/) into
# the site beside the linked game and writes its offline copy's list (stamp_site.cmake). It runs on every
# build, after the link: the list is named by a hash of every file, so it must see the final site.
file(GLOB rg_page_files ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.css
     ${PROJECT_SOURCE_DIR}/web/*.webmanifest ${PROJECT_SOURCE_DIR}/web/icons/*.png)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=$<TARGET_FILE_DIR:ropeguard> -DPAGE=${PROJECT_SOURCE_DIR}/web
          -P ${PROJECT_SOURCE_DIR}/web/stamp_site.cmake
  DEPENDS ropeguard ${rg_page_files} ${PROJECT_SOURCE_DIR}/web/stamp_site.cmake
  COMMENT "The page's files and the offline copy's list in the site"
  VERBATIM)
