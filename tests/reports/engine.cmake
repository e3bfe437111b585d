# The report engine, the reports window and the ratio reports.
tavrin_add_test(tst_ratioreport SOURCES tst_ratioreport.cpp WorkingFixture.h LIBS tavrin_cli)
tavrin_add_test(tst_reportengine SOURCES tst_reportengine.cpp WorkingFixture.h LIBS tavrin_reports)
tavrin_add_test(tst_reportswindow SOURCES tst_reportswindow.cpp WorkingFixture.h LIBS tavrin_reports)
tavrin_add_test(tst_reportlayout SOURCES tst_reportlayout.cpp WorkingFixture.h LIBS tavrin_reports)
