# Records generated from a declarative description (.def) by cmake/codegen/gen_records.py.
#
#   brelo_generate_records(<target> DEF <file.def> HEADER <include path>
#                          [OUTPUTS <variable>] [COMMENT <text>])
#
# Writes <build>/generated/<include path> and the .cpp beside it, adds both to <target>
# (the .cpp compiled on its own, outside the unity batches) and appends both to <variable>
# in the caller's scope, so a custom target can make the headers ready before dependants
# compile (see app_generated_code).
include_guard(GLOBAL)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(BRELO_RECORDS_GENERATOR "${CMAKE_CURRENT_LIST_DIR}/codegen/gen_records.py")

function(brelo_generate_records target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DEF;HEADER;OUTPUTS;COMMENT" "")
  if(NOT arg_DEF OR NOT arg_HEADER)
    message(FATAL_ERROR "brelo_generate_records(${target}): DEF and HEADER are required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "brelo_generate_records(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_HEADER MATCHES "\\.h$")
    message(FATAL_ERROR "brelo_generate_records(${target}): HEADER must name a .h file")
  endif()
  if(NOT arg_COMMENT)
    get_filename_component(def_name "${arg_DEF}" NAME)
    set(arg_COMMENT "Generating records from ${def_name}")
  endif()

  # A relative DEF is read from the folder of the file that calls this function.
  get_filename_component(def "${arg_DEF}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_LIST_DIR}")
  set(out_root "${CMAKE_BINARY_DIR}/generated")
  set(header "${out_root}/${arg_HEADER}")
  string(REGEX REPLACE "\\.h$" ".cpp" source "${header}")
  get_filename_component(out_dir "${header}" DIRECTORY)
  file(MAKE_DIRECTORY "${out_dir}")

  add_custom_command(
    OUTPUT "${header}" "${source}"
    COMMAND Python3::Interpreter "${BRELO_RECORDS_GENERATOR}" "${def}" "${header}" "${source}" "${arg_HEADER}"
    DEPENDS "${BRELO_RECORDS_GENERATOR}" "${def}"
    COMMENT "${arg_COMMENT}"
    VERBATIM)

  target_sources(${target} PRIVATE "${header}" "${source}")
  set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_include_directories(${target} PUBLIC "${out_root}")

  if(arg_OUTPUTS)
    set(${arg_OUTPUTS} ${${arg_OUTPUTS}} "${header}" "${source}" PARENT_SCOPE)
  endif()
endfunction()
