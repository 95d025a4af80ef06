# The unified configuration feature's build. Its configuration models are generated at
# build time from their declarative description (codegen/config_models.def); the generated
# code lives in the build folder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(_ucfg_dir "${CMAKE_CURRENT_LIST_DIR}/codegen")
set(_ucfg_include "app/features/unified_configuration/domain/generated_config_models.h")
set(_ucfg_header "${CMAKE_BINARY_DIR}/generated/${_ucfg_include}")
set(_ucfg_source "${CMAKE_BINARY_DIR}/generated/app/features/unified_configuration/domain/generated_config_models.cpp")
get_filename_component(_ucfg_out_dir "${_ucfg_header}" DIRECTORY)
file(MAKE_DIRECTORY "${_ucfg_out_dir}")

add_custom_command(
  OUTPUT "${_ucfg_header}" "${_ucfg_source}"
  COMMAND "${Python3_EXECUTABLE}" "${_ucfg_dir}/gen_config_models.py"
          "${_ucfg_dir}/config_models.def" "${_ucfg_header}" "${_ucfg_source}" "${_ucfg_include}"
  DEPENDS "${_ucfg_dir}/gen_config_models.py" "${_ucfg_dir}/config_models.def"
  COMMENT "Generating the device configuration models"
  VERBATIM)

target_sources(app PRIVATE "${_ucfg_header}" "${_ucfg_source}")
set_source_files_properties("${_ucfg_source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_include_directories(app PUBLIC "${CMAKE_BINARY_DIR}/generated")

list(APPEND app_generated_outputs "${_ucfg_header}" "${_ucfg_source}")

# The feature's screens and their view models: the QML module Brelo.App.UnifiedConfiguration
# (qrc:/Brelo/App/UnifiedConfiguration/UnifiedConfigFailureWrapper.qml).
brelo_add_feature_qml(unified_configuration
  URI Brelo.App.UnifiedConfiguration
  QML_FILES presentation/qml/UnifiedConfigFailureWrapper.qml
  SOURCES presentation/unified_config_failure_notice.h presentation/unified_config_failure_notice.cpp)
