# The order and line read models (brelo::ordering). Their catalogue, party and discount-share
# records are generated at build time from domain/models/*.def; the generated code lives in
# the build folder.
brelo_generate_records(app
  DEF domain/models/catalogue_details.def
  HEADER app/features/ordering/domain/models/catalogue_details.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the catalogue records of order lines")
brelo_generate_records(app
  DEF domain/models/order_party_models.def
  HEADER app/features/ordering/domain/models/order_party_models.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the party and discount-share records of orders")
brelo_generate_records(app
  DEF domain/repositories/transaction_orderable_model.def
  HEADER app/features/ordering/domain/repositories/transaction_orderable_model.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the payment-link record of order lines")
brelo_generate_records(app
  DEF domain/totals/totals_records.def
  HEADER app/features/ordering/domain/totals/totals_records.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the order totals and VAT row records")
brelo_generate_records(app
  DEF domain/bxgy/bxgy_records.def
  HEADER app/features/ordering/domain/bxgy/bxgy_records.h
  OUTPUTS app_generated_outputs
  COMMENT "Generating the buy-X-get-Y evaluation records")

# The register's sheets around the sale and the gift-receipt sheet with its view model: the
# QML module Brelo.App.Ordering (qrc:/Brelo/App/Ordering/OrderRefChoiceSheet.qml ...).
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/presentation/order_ref_sheets/OrderRefSheets.qml"
  PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
brelo_add_feature_qml(ordering
  URI Brelo.App.Ordering
  QML_FILES presentation/order_ref_sheets/OrderRefChoiceSheet.qml
            presentation/order_ref_sheets/MenuItemActionDialog.qml
            presentation/order_ref_sheets/MenuItemActionSheet.qml
            presentation/order_ref_sheets/OrderRefSheets.qml
            presentation/gift_receipts/qml/GiftReceiptSelectionSheet.qml
            presentation/gift_receipts/qml/GiftReceiptSelectionContent.qml
            presentation/gift_receipts/qml/GiftReceiptPane.qml
            presentation/gift_receipts/qml/GiftReceiptReprintTile.qml
  SOURCES presentation/gift_receipts/gift_receipt_selection_view_model.h
          presentation/gift_receipts/gift_receipt_selection_view_model.cpp
          presentation/gift_receipts/gift_receipt_sheet_samples.h
          presentation/gift_receipts/gift_receipt_sheet_samples.cpp)
