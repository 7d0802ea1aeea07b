# cmake -DHOMES=<home>|<home>... -P quiet-settings.cmake: gives each test home folder the settings of
# a test machine, as with-temp-home does: automatic update checks off, so that nothing run there asks
# the maker's site. (The user data folder on Linux: ~/.config/Velmarrow/Quillmere.)
string(REPLACE "|" ";" homes "${HOMES}")
foreach(home IN LISTS homes)
    file(WRITE "${home}/.config/Velmarrow/Quillmere/Settings.xml"
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUILLMERE_SETTINGS autoUpdateCheck=\"0\"/>\r\n")
endforeach()
