# The read models of the catalogue storage are generated at build time from their
# declarative descriptions (domain/*.def); the generated code lives in the build folder.
brelo_generate_records(app
  DEF domain/catalogue_models.def
  HEADER app/features/catalogue/domain/catalogue_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the catalogue read models")
brelo_generate_records(app
  DEF domain/charge_models.def
  HEADER app/features/catalogue/domain/charge_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the catalogue fee and VAT models")
brelo_generate_records(app
  DEF domain/addon_models.def
  HEADER app/features/catalogue/domain/addon_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the catalogue add-on model")
brelo_generate_records(app
  DEF domain/menu_models.def
  HEADER app/features/catalogue/domain/menu_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the menu catalogue read models")
brelo_generate_records(app
  DEF domain/search_models.def
  HEADER app/features/catalogue/domain/search_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the catalogue search, stock and pack models")
