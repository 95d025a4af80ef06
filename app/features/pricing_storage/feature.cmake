# The read models of the pricing storage are generated at build time from their declarative
# descriptions (domain/*.def), one block per description; the generated code lives in the
# build folder.
brelo_generate_records(app
  DEF domain/pricing_lookup_models.def
  HEADER app/features/pricing_storage/domain/pricing_lookup_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the pricing look-up records")
brelo_generate_records(app
  DEF domain/discount_rule_models.def
  HEADER app/features/pricing_storage/domain/discount_rule_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the discount gift and combination models")
brelo_generate_records(app
  DEF domain/voucher_membership_models.def
  HEADER app/features/pricing_storage/domain/voucher_membership_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the voucher, voucher payment and membership summary records")
