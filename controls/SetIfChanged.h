#pragma once

namespace KVX::KVX_Control
{

// Gives a control's field a new value; false, with the field untouched, when it already holds
// that value. The controls' setters ask for a paint only when it reports a change.
template <class Field, class Value> bool SetIfChanged(Field& field, const Value& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace KVX::KVX_Control
