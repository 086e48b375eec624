# Read by cpack before it makes the package (CPACK_PROJECT_CONFIG_FILE). The
# members of the package take the time SOURCE_DATE_EPOCH names, so that two
# runs give the same file: the time of the suite's changelog entry unless
# the caller names another.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} 1700000000)
endif()
