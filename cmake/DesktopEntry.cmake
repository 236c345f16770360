# The installed copy is a desktop application: an entry in the application menu that starts the
# production executable, and the application's icon in the icon theme. The Exec value is quoted
# and escaped as the program's own autostart entry writes it.
set(exec "${TARNWICK_PRODUCTION_EXECUTABLE}")
set(needsQuotes FALSE)
foreach(reserved " " "\t" "\n" "\"" "'" "\\" ">" "<" "~" "|" "&" ";" "$" "*" "?" "#" "(" ")" "`")
    string(FIND "${exec}" "${reserved}" at)
    if(NOT at EQUAL -1)
        set(needsQuotes TRUE)
    endif()
endforeach()
if(needsQuotes)
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\n" "\\n" exec "${exec}")
string(REPLACE "\t" "\\t" exec "${exec}")
string(REPLACE "\r" "\\r" exec "${exec}")
set(TARNWICK_DESKTOP_EXEC "${exec}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/com.quillmoor.tarnwick.desktop.in
    ${CMAKE_BINARY_DIR}/generated/com.quillmoor.tarnwick.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/generated/com.quillmoor.tarnwick.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/Resources/icons/com.quillmoor.tarnwick.svg
    DESTINATION share/icons/hicolor/scalable/apps)
