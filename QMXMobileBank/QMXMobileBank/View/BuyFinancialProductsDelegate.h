#pragma once

#include "kit/core/WeakPtr.h"

// What the swimming fish tells of a tap on it. Not owned by the fish; a
// delegate that dies is skipped.
class BuyFinancialProductsDelegate {
public:
    virtual ~BuyFinancialProductsDelegate() = default;
    virtual void buy_Financial_products() = 0;

    kit::core::WeakPtr<BuyFinancialProductsDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

protected:
    BuyFinancialProductsDelegate() = default;
    BuyFinancialProductsDelegate(const BuyFinancialProductsDelegate&) = delete;
    BuyFinancialProductsDelegate& operator=(const BuyFinancialProductsDelegate&) = delete;

private:
    kit::core::WeakPtrFactory<BuyFinancialProductsDelegate> weakFactory_{this};
};
