# pugixml (Debian's libpugixml-dev) parses every XML text that comes from outside: host
# state, preset files and the settings file. Debian ships its CMake package; pkg-config
# is the fallback.
find_package(pugixml 1.11 CONFIG QUIET)

if(TARGET pugixml::pugixml)
    target_link_libraries(Vorka6 PRIVATE pugixml::pugixml)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VORKA6_PUGIXML REQUIRED IMPORTED_TARGET pugixml>=1.11)
    target_link_libraries(Vorka6 PRIVATE PkgConfig::VORKA6_PUGIXML)
endif()
