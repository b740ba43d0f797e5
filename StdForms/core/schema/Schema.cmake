# The schema files: embedded into stdcore, and the template database built from them into
# <build>/DB beside the creation script, as a program folder expects them.
target_sources(stdcore PRIVATE ${CMAKE_CURRENT_LIST_DIR}/schema.qrc)

find_program(OSTREL_SQLITE3_CLI sqlite3 REQUIRED)
set(_schema_dir ${CMAKE_CURRENT_LIST_DIR})
set(_db_dir ${CMAKE_BINARY_DIR}/DB)
set(_template ${_db_dir}/RawHotel.MDB)
add_custom_command(
  OUTPUT ${_template} ${_db_dir}/dbscript.sql
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_db_dir}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${_template}.tmp
  COMMAND ${OSTREL_SQLITE3_CLI} -bail ${_template}.tmp ".read ${_schema_dir}/schema.sql"
  COMMAND ${CMAKE_COMMAND} -E rename ${_template}.tmp ${_template}
  COMMAND ${CMAKE_COMMAND} -E copy ${_schema_dir}/dbscript.sql ${_db_dir}/dbscript.sql
  DEPENDS ${_schema_dir}/schema.sql ${_schema_dir}/dbscript.sql
  COMMENT "Template database DB/RawHotel.MDB"
  VERBATIM)
add_custom_target(rawhotel_template ALL DEPENDS ${_template})
add_dependencies(stdcore rawhotel_template)
