#pragma once

// What opening the gift-receipt sheet needs from the till: a selection state holder for the
// order and the chosen source, reading stored refunds and categories through the registry,
// and the view model over it. Loading starts at once.

#include "app/features/ordering/domain/models/order_with_details.h"

#include <memory>

class QObject;

namespace brelo {
class ServiceRegistry;
}

namespace brelo::ordering {

class GiftReceiptSelectionBloc;
class GiftReceiptSelectionViewModel;
class GiftReceiptSource;

std::shared_ptr<GiftReceiptSelectionBloc> createGiftReceiptSelectionBloc(ServiceRegistry& registry, OrderWithDetailsPtr order,
                                                                         std::shared_ptr<GiftReceiptSource> source);

// The view model closes its state holder when it finishes or goes.
GiftReceiptSelectionViewModel* createGiftReceiptSelectionViewModel(ServiceRegistry& registry, OrderWithDetailsPtr order,
                                                                   std::shared_ptr<GiftReceiptSource> source,
                                                                   QObject* parent = nullptr);

}  // namespace brelo::ordering
