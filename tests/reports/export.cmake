# The spreadsheet forms of the reports (XLSX and CSV) and their command-line options.
tavrin_add_test(tst_reportexport SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_reportexport.cpp LIBS tavrin_reports tavrin_cli)
