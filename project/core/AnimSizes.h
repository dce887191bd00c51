// Sums of the stream sizes the spot scripts announce ("SIZE="), over the first count rows
// of a schedule. Written over any row type with a pSize record (active, AnimSize) so the
// schedule's own table and tests' small tables both use it. Sums are 64-bit: 256 spots of
// a few megabytes each pass 2^31.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

template <class Rows> void AnimBodySizes(const Rows& rows, int count, int& cnt, std::int64_t& siz) {
    cnt = 0;
    siz = 0;
    const auto n = std::min<std::int64_t>(std::max(count, 0), std::int64_t(std::size(rows)));
    auto it = std::begin(rows);
    for (std::int64_t i = 0; i < n; ++i, ++it) {
        if (it->pSize.active) {
            ++cnt;
            siz += it->pSize.AnimSize;
        }
    }
}

template <class Rows> std::int64_t GetAllAnimSizes(const Rows& rows, int count) {
    int cnt = 0;
    std::int64_t siz = 0;
    AnimBodySizes(rows, count, cnt, siz);
    return siz;
}
