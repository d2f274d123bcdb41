/*
 * Looks up products and currencies by exact, case-sensitive comparison over the fixed tables; a
 * hit points into static storage.
 */
#include "catalogue.h"

const Product *findProduct(std::string_view key)
{
    for (const Product &product : kProducts) {
        if (product.key == key) {
            return &product;
        }
    }
    return nullptr;
}

const Currency *findCurrency(std::string_view code)
{
    for (const Currency &currency : kCurrencies) {
        if (currency.code == code) {
            return &currency;
        }
    }
    return nullptr;
}
