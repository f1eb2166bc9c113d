#pragma once

#include <tuple>

// Addresses one object of a template by position: the page, the band on that page (-1 for an
// object placed directly on the page) and the object's index in that list. A reference is valid
// until objects before it in the same list are inserted or removed; the edit commands keep the
// references they hand out consistent across undo and redo.
struct ObjectRef
{
    int page = 0;
    int band = -1;
    int object = -1;

    bool isValid() const { return page >= 0 && object >= 0; }

    friend bool operator==(const ObjectRef &, const ObjectRef &) = default;
    friend bool operator<(const ObjectRef &a, const ObjectRef &b)
    {
        return std::tie(a.page, a.band, a.object) < std::tie(b.page, b.band, b.object);
    }
};

// One band of a page (band -1: the page itself, for objects placed directly on it).
struct ContainerRef
{
    int page = 0;
    int band = -1;

    friend bool operator==(const ContainerRef &, const ContainerRef &) = default;
};
