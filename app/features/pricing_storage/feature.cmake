include("${CMAKE_CURRENT_LIST_DIR}/discounts.cmake")
