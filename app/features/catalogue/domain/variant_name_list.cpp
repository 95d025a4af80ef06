#include "app/features/catalogue/domain/variant_name_list.h"

#include "app/database/models/value_support.h"

#include <functional>

namespace brelo::catalogue {

nlohmann::ordered_json VariantNameList::toJson() const { return nlohmann::ordered_json(names); }

std::string VariantNameList::toString() const {
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += names[i];
    }
    return out + "]";
}

std::size_t VariantNameList::hash() const {
    std::size_t seed = names.size();
    for (const auto& name : names) db::models::value::combine(seed, std::hash<std::string>{}(name));
    return seed;
}

}  // namespace brelo::catalogue
