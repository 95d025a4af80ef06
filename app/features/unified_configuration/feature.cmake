# The unified configuration feature's build. Its configuration models are generated at
# build time from their declarative description (codegen/config_models.def); the generated
# code lives in the build folder.
brelo_generate_records(app
  DEF codegen/config_models.def
  HEADER app/features/unified_configuration/domain/generated_config_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the device configuration models")

# The feature's screens and their view models: the QML module Brelo.App.UnifiedConfiguration
# (qrc:/Brelo/App/UnifiedConfiguration/UnifiedConfigFailureWrapper.qml).
brelo_add_feature_qml(unified_configuration
  URI Brelo.App.UnifiedConfiguration
  QML_FILES presentation/qml/UnifiedConfigFailureWrapper.qml
  SOURCES presentation/unified_config_failure_notice.h presentation/unified_config_failure_notice.cpp)
