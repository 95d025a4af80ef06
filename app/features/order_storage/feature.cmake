# The order and order-line models of the order storage are generated at build time from their
# declarative description (domain/order_models.def); the generated code lives in the build
# folder, and domain/order_models.cpp defines the members the description declares.
brelo_generate_records(app
  DEF domain/order_models.def
  HEADER app/features/order_storage/domain/order_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the order storage models")

# The table, delivery-board, payment-link, checkout-field and split-cart records
# (domain/order_side_models.def; declared members in domain/order_side_models.cpp).
brelo_generate_records(app
  DEF domain/order_side_models.def
  HEADER app/features/order_storage/domain/order_side_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the order storage's table and board records")
