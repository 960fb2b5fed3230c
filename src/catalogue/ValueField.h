// The choice between an item's XP and GP value, and reading the chosen one.
#pragma once

#include "ItemRec.h"

#include <cstdint>

// Which of an item's two values a command works on.
enum class TValueField { XP, GP };

inline std::int32_t ItemValue(const TItemRec& item, TValueField field)
{
    return field == TValueField::XP ? item.XPValue : item.GPValue;
}
