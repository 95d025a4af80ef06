# The row records of the device, print-route and layout storage are generated at build time
# from their declarative description (records.def); the generated code lives in the build folder.
brelo_generate_records(app
  DEF records.def
  HEADER app/features/device_storage/domain/generated_records.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the device storage row records")
