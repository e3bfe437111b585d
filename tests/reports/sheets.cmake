# The monthly sheets and the annual record: table builders, the reports
# window's flows and the command line.
tavrin_add_test(tst_monthlysheet SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_monthlysheet.cpp LIBS tavrin_reports_core)
tavrin_add_test(tst_annualrecord SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_annualrecord.cpp LIBS tavrin_reports_core)
tavrin_add_test(tst_sheetflows SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sheetflows.cpp LIBS tavrin_reports)
tavrin_add_test(tst_sheetcommands SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sheetcommands.cpp LIBS tavrin_cli)
tavrin_add_test(tst_sheetbuttons SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sheetbuttons.cpp LIBS tavrin_reports)
