# The records of the discount storage, generated at build time from their declarative
# description (domain/discount_rule_models.def); the generated code lives in the build folder.
brelo_generate_records(app
  DEF domain/discount_rule_models.def
  HEADER app/features/pricing_storage/domain/discount_rule_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the discount gift and combination models")
