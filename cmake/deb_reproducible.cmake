# Read by CPack as it packs: the archive's times come from SOURCE_DATE_EPOCH (the release date
# unless the environment gives one).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_STAGE_SOURCE_DATE_EPOCH}")
endif()
