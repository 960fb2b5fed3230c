# Installed layout: the program and its side files in a directory of their
# own (the program finds them beside its real file), a command on the PATH
# that is a link to it, the desktop entry and the application icon.
include(GNUInstallDirs)

set(HOARDEX_INSTALL_PRIVATE lib/hoardex)

install(TARGETS hoardex RUNTIME DESTINATION ${HOARDEX_INSTALL_PRIVATE})
# The cards library, in a folder of the program's own: the program links it,
# hoardex-tool loads it from there (bin/../lib/hoardex/lib) when it writes
# cards. A folder below lib/hoardex, so that the package asks no ldconfig
# run for a library that no other program links.
install(TARGETS hoardex_cards LIBRARY DESTINATION ${HOARDEX_INSTALL_PRIVATE}/lib)
set_target_properties(hoardex PROPERTIES INSTALL_RPATH "$ORIGIN/lib")
install(TARGETS hoardex-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(HOARDEX_KIND_ICONS Armor.ico Book.ico cloth.ico contain.ico house.ico jewel.ico Misc.ico Music.ico Other.ico
    Potion.ico Ring.ico Rod.ico Scroll.ico Stave.ico Wand.ico Sword.ico Weird.ico)
set(HOARDEX_SIDE_FILES Hoardex.doc Hoardex.dat)
foreach(f IN LISTS HOARDEX_KIND_ICONS HOARDEX_SIDE_FILES)
    install(FILES ${HOARDEX_OUTPUT_DIR}/${f} DESTINATION ${HOARDEX_INSTALL_PRIVATE})
endforeach()

# bin/hoardex -> ../lib/hoardex/hoardex
install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hoardex\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"../${HOARDEX_INSTALL_PRIVATE}/hoardex\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link}\")
")

install(FILES ${PROJECT_SOURCE_DIR}/data/hoardex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HOARDEX_OUTPUT_DIR}/appicon/hoardex.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${HOARDEX_OUTPUT_DIR}/appicon/hoardex.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/org.example.hoardex.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/hoardex-tool
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages and the changelog go in compressed, as Debian keeps them; -n
# leaves the name and date out so that two builds give the same bytes.
find_program(HOARDEX_GZIP gzip REQUIRED)
set(HOARDEX_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(HOARDEX_GZIPPED)
foreach(source IN ITEMS data/man/hoardex.1 data/man/hoardex-tool.1 data/debian/changelog)
    get_filename_component(name ${source} NAME)
    set(out ${HOARDEX_PACKAGE_DIR}/${name}.gz)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${HOARDEX_PACKAGE_DIR}
        COMMAND ${HOARDEX_GZIP} -9nc ${PROJECT_SOURCE_DIR}/${source} > ${out}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        VERBATIM)
    list(APPEND HOARDEX_GZIPPED ${out})
endforeach()
add_custom_command(
    OUTPUT ${HOARDEX_PACKAGE_DIR}/README.md
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HOARDEX_PACKAGE_DIR}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/README.md -DOUT=${HOARDEX_PACKAGE_DIR}/README.md
        -P ${PROJECT_SOURCE_DIR}/cmake/PlainReadme.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/PlainReadme.cmake
    VERBATIM)
add_custom_target(hoardex_package_files ALL DEPENDS ${HOARDEX_GZIPPED} ${HOARDEX_PACKAGE_DIR}/README.md)
# The README without its links into the source tree, which the package does not hold.
install(FILES ${HOARDEX_PACKAGE_DIR}/README.md ${PROJECT_SOURCE_DIR}/tools/icons/CREDITS.md
    ${PROJECT_SOURCE_DIR}/data/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/hoardex)
install(FILES ${HOARDEX_PACKAGE_DIR}/hoardex.1.gz ${HOARDEX_PACKAGE_DIR}/hoardex-tool.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${HOARDEX_PACKAGE_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/hoardex)

# A Debian package with the libraries it links and the fonts it draws with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hoardex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Hoardex")
set(CPACK_PACKAGE_CONTACT "Hoardex developers <hoardex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Catalogue of magic items for game masters")
# Lines of at most 80 characters, as terminals show them.
set(CPACK_PACKAGE_DESCRIPTION "Hoardex keeps a game master's list of magic items: names, kinds, XP and GP
values, sources and descriptions, up to 100,000 items. It opens and merges its
own files, text lists, spreadsheets (CSV) and JSON, compares items in columns,
searches and filters them, rolls random hoards, prints them, saves them as CSV,
JSON, Markdown or text, and prints item cards to cut out and hand to the
players. Undo, recovery copies and safe saves keep the work. hoardex-tool does
the same from scripts.")
# A tool for game masters, not a game to play: games would belong in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libxxhash0: the hash of the changed-elsewhere guard (also found by shlibdeps).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libxxhash0")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program's own library is found in its folder, not among the system's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CPACK_PACKAGING_INSTALL_PREFIX}/${HOARDEX_INSTALL_PRIVATE}/lib)
set(CPACK_STRIP_FILES ON)
include(CPack)
