# The sheet builders build without widgets; the flows that
# ask the clerk belong to the windows.
target_sources(tavrin_reports_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AnnualRecord.cpp ${CMAKE_CURRENT_LIST_DIR}/AnnualRecord.h
    ${CMAKE_CURRENT_LIST_DIR}/MonthlySheet.cpp ${CMAKE_CURRENT_LIST_DIR}/MonthlySheet.h
)
target_sources(tavrin_reports PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SheetFlows.cpp ${CMAKE_CURRENT_LIST_DIR}/SheetFlows.h
)
