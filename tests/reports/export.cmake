# The spreadsheet forms of the reports (XLSX and CSV) and their command-line options.
tavrin_add_test(tst_reportexport SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_reportexport.cpp LIBS tavrin_reports tavrin_cli)
# Every report's CSV on the demo school against the files in expected/.
tavrin_add_test(tst_expectedreports SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_expectedreports.cpp LIBS tavrin_cli)
target_compile_definitions(tst_expectedreports PRIVATE TAVRIN_EXPECTED_DIR="${CMAKE_CURRENT_LIST_DIR}/expected")
