// Hooks are std::function members that another part of the program may leave unset.
#pragma once

#include <utility>

// Calls the hook when it is set.
template <class F, class... A> void call(const F& f, A&&... a) {
    if (f)
        f(std::forward<A>(a)...);
}
