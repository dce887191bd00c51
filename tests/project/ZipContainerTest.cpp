/*
 * Exercises ziparc::Writer, listEntries, EntryReader and inflateEntry on archives held in memory.
 * The helpers build a one-entry archive through MemorySink, then patch fields at fixed offsets: a
 * 30-byte local header plus the name, the compressed data, a 46-byte central header plus the name,
 * and a 22-byte end record. zlib and libzip serve as independent references, both for what the
 * writer produces and for archives the reader must accept. The tests cover the exact header
 * fields, the Status each kind of damage gives, output that is byte-identical whatever the thread
 * count or write sizes, blocks that still join into one deflate stream, write errors, and
 * inflating a whole entry in place with progress reports.
 */
#include "project/core/ZipContainer.h"
#include "base/core/ByteIO.h"
#include "project/core/BlockInflate.h"

#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <functional>

namespace {

// A fixed time makes the DOS fields predictable. 14:35:21 gives (14<<11)|(35<<5)|10, since seconds
// are stored halved, and 2024 gives year 44, counted from 1980.
const QDateTime kStamp(QDate(2024, 3, 9), QTime(14, 35, 21));

// 5000 bytes, mostly zero, with every seventh byte set to the low byte of its index. The tests use
// it as a compressible body smaller than one block.
QByteArray sampleBody() {
    QByteArray body;
    for (int i = 0; i < 5000; ++i)
        body.append(char(i % 7 == 0 ? i & 0xFF : 0));
    return body;
}

// The writer's block size as a signed count, so it mixes with QByteArray sizes without casts.
constexpr qsizetype kBlock = qsizetype(ziparc::kDeflateBlock);

// Bytes that do not compress.
QByteArray noise(qsizetype n, std::uint32_t seed) {
    // A linear congruential step whose top byte becomes each output byte. The same seed always
    // gives the same bytes, so the tests repeat exactly.
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char((seed = seed * 1103515245u + 12345u) >> 24);
    return b;
}

// Several blocks that compress differently: frame-like levels, noise, a long run.
QByteArray multiBlockBody(int blocks) {
    // Half the requested blocks hold a slowly changing 16-level pattern, then one block of noise,
    // then 'r' bytes. The total is blocks * kBlock + 12345, so the last block is always partial.
    QByteArray body;
    for (qsizetype i = 0; body.size() < qsizetype(blocks) * kBlock / 2; ++i)
        body.append(char((i * 7 + i / 97) % 16));
    body += noise(kBlock, 7);
    body += QByteArray(qsizetype(blocks) * kBlock - body.size() + 12345, 'r');
    return body;
}

// Announces the full size in begin, then writes the body in pieces of size / pieces + 1 bytes. For
// example, 5000 bytes in 3 pieces are written as 1667, 1667 and 1666. Failures are only reported
// through EXPECT, so the bytes are returned either way.
QByteArray archiveOf(const QByteArray& name, const QByteArray& body, int pieces = 3, int threads = 0) {
    MemorySink sink;
    ziparc::Writer w(sink, threads);
    EXPECT_TRUE(w.begin(name, std::uint32_t(body.size()), kStamp));
    const qsizetype step = body.size() / pieces + 1;
    for (qsizetype at = 0; at < body.size(); at += step)
        EXPECT_TRUE(w.write(QByteArrayView(body).sliced(at, std::min(step, body.size() - at))));
    EXPECT_TRUE(w.finish()) << w.errorString().toStdString();
    return sink.bytes();
}

// One raw deflate stream at the default level, the way a single zlib stream writes it.
QByteArray zlibDeflate(const QByteArray& body) {
    // -MAX_WBITS selects raw deflate with no zlib header or trailer, as zip entries hold it. An
    // output buffer of deflateBound size lets one Z_FINISH call complete the stream.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(qsizetype(deflateBound(&z, uLong(body.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// What zlib alone makes of raw deflate data: empty unless it is one stream that ends with
// the data.
QByteArray zlibInflate(QByteArrayView data, qsizetype size) {
    // Sixteen spare bytes let output longer than expected show up instead of being cut off.
    // Success requires both Z_STREAM_END and all input consumed, so bytes left after the final
    // block give an empty result.
    QByteArray out(size + 16, '\0');
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const bool ended = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    return ended ? out : QByteArray();
}

// The compressed data of a one-entry archive named "p.led".
QByteArrayView dataOf(const QByteArray& archive) {
    // The data starts at 35, which is 30 for the local header plus 5 for "p.led". Its length is
    // the compressed size at offset 18.
    return QByteArrayView(archive).sliced(35, bytes::ByteReader(archive).u32At(18));
}

std::uint32_t crcOf(const QByteArray& b) {
    // zlib's crc32 started from 0 is the CRC a zip header stores.
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
}

// Keeps the listing status and the entry status apart, so a test can tell a refused directory from
// refused data.
struct ReadResult {
    ziparc::Status list = ziparc::Status::Ok;
    ziparc::Status entry = ziparc::Status::Ok;
    QByteArray body;
};

// Reads the whole first entry in one call and clears the body on any failure, so an empty body
// means the data was refused. The entry status is taken after finish, so a check that runs at
// finish counts too.
ReadResult readFirst(const QByteArray& archive) {
    ReadResult out;
    MemorySource src(archive);
    std::vector<ziparc::Entry> entries;
    out.list = ziparc::listEntries(src, entries);
    if (out.list != ziparc::Status::Ok || entries.empty()) return out;
    ziparc::EntryReader r(src, entries.front());
    out.body.resize(qsizetype(r.left()));
    if (!r.read(out.body.data(), r.left()) || !r.finish()) out.body.clear();
    out.entry = r.status();
    return out;
}

void patch32(QByteArray& a, qsizetype at, std::uint32_t v) {
    bytes::ByteWriter(a).u32At(std::size_t(at), v);
}
void patch16(QByteArray& a, qsizetype at, std::uint16_t v) {
    bytes::ByteWriter(a).u16At(std::size_t(at), v);
}

// A one-entry archive of `body` whose data is the raw deflate stream `data`, however made.
QByteArray archiveWithData(const QByteArray& name, const QByteArray& body, const QByteArray& data) {
    // Starts from an archive of the empty body and puts data in place of its compressed bytes. It
    // then rewrites the CRC, compressed size and uncompressed size in both headers (local
    // 14/18/22, central +16/+20/+24), and the central directory offset in the end record at
    // central + 46 + name + 16. The method stays deflate unless the caller patches it.
    QByteArray a = archiveOf(name, QByteArray());
    const qsizetype local = 30 + name.size();
    const qsizetype oldData = bytes::ByteReader(a).u32At(18);
    a = a.left(local) + data + a.mid(local + oldData);
    const qsizetype central = local + data.size();
    for (const qsizetype at : {qsizetype(14), central + 16})
        patch32(a, at, crcOf(body));
    for (const qsizetype at : {qsizetype(18), central + 20})
        patch32(a, at, std::uint32_t(data.size()));
    for (const qsizetype at : {qsizetype(22), central + 24})
        patch32(a, at, std::uint32_t(body.size()));
    patch32(a, central + 46 + name.size() + 16, std::uint32_t(central));
    return a;
}

// Raw deflate that ends the first `flushed` blocks on a sync flush, as our writer ends every
// block, and goes on as one zlib stream after them.
QByteArray partlyFlushed(const QByteArray& body, int flushed) {
    // Each of the first flushed rounds gets exactly kBlock bytes of input and ends with
    // Z_SYNC_FLUSH. deflate moves next_in forward itself, so only avail_in is set each round. The
    // 64 extra bytes per flush leave room for the markers.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(qsizetype(deflateBound(&z, uLong(body.size()))) + 64 * flushed, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    for (int i = 0; i < flushed; ++i) {
        z.avail_in = uInt(kBlock);
        EXPECT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
    }
    // The rest of the body goes in one Z_FINISH call, so after the flushed blocks the data is an
    // ordinary zlib stream.
    z.avail_in = uInt(body.size() - flushed * kBlock);
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

struct Inflated {
    ziparc::Status status = ziparc::Status::Ok;
    // progress records every value passed to inflateEntry's callback, in order.
    QByteArray kept; // bytes [from, size)
    std::vector<std::uint64_t> progress;
};

// On a listing failure it reports Damaged without inflating anything.
Inflated inflateFrom(const QByteArray& archive, std::uint64_t from) {
    Inflated out;
    MemorySource src(archive);
    std::vector<ziparc::Entry> entries;
    if (ziparc::listEntries(src, entries) != ziparc::Status::Ok) {
        out.status = ziparc::Status::Damaged;
        return out;
    }
    const ziparc::Entry& e = entries.front();
    // The kept part is e.size - from bytes. min keeps from past the end from wrapping the unsigned
    // subtraction, giving 0. An empty buffer is passed as nullptr.
    out.kept = QByteArray(qsizetype(e.size - std::min<std::uint64_t>(from, e.size)), '\0');
    out.status = ziparc::inflateEntry(src, e, from, out.kept.isEmpty() ? nullptr : out.kept.data(),
                                      [&](std::uint64_t done) { out.progress.push_back(done); });
    return out;
}

} // namespace

TEST(ZipContainer, WritesTheFixedHeaderFields) {
    const QByteArray body = sampleBody();
    const QByteArray a = archiveOf("Reklama.led", body);
    bytes::ByteReader r(a);
    // The local header's compressed size fixes where the central header starts: 30 + 11 for
    // "Reklama.led" + compressed.
    const std::uint32_t compressed = r.u32At(18);
    const std::size_t central = 30 + 11 + compressed;

    // Local header: version 20, no flags, deflate, the save's time, CRC and sizes, no extra field.
    EXPECT_EQ(r.u32At(0), ziparc::kLocalSignature);
    EXPECT_EQ(r.u16At(4), 20);
    EXPECT_EQ(r.u16At(6), 0);
    EXPECT_EQ(r.u16At(8), 8);
    EXPECT_EQ(r.u16At(10), (14 << 11) | (35 << 5) | 10);
    // The date is (2024 - 1980) << 9 | month 3 << 5 | day 9.
    EXPECT_EQ(r.u16At(12), (44 << 9) | (3 << 5) | 9);
    EXPECT_EQ(r.u32At(14), crcOf(body));
    EXPECT_EQ(r.u32At(22), std::uint32_t(body.size()));
    EXPECT_EQ(r.u16At(26), 11);
    EXPECT_EQ(r.u16At(28), 0);
    EXPECT_EQ(a.mid(30, 11), QByteArray("Reklama.led"));

    // The data is raw deflate: it inflates without a zlib header to exactly the body.
    QByteArray inflated(body.size() + 16, '\0');
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    // The data begins at 41, which is 30 + 11.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(a.constData() + 41));
    z.avail_in = compressed;
    z.next_out = reinterpret_cast<Bytef*>(inflated.data());
    z.avail_out = uInt(inflated.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u);
    inflated.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    EXPECT_EQ(inflated, body);

    // Central directory: made by 20 on an MS-DOS host, attributes 0, local header at 0.
    EXPECT_EQ(r.u32At(central), ziparc::kCentralSignature);
    EXPECT_EQ(r.u16At(central + 4), 20);
    EXPECT_EQ(r.u16At(central + 6), 20);
    EXPECT_EQ(r.u32At(central + 16), crcOf(body));
    EXPECT_EQ(r.u32At(central + 20), compressed);
    EXPECT_EQ(r.u16At(central + 30), 0); // extra
    EXPECT_EQ(r.u16At(central + 32), 0); // comment
    EXPECT_EQ(r.u16At(central + 36), 0); // internal attributes
    EXPECT_EQ(r.u32At(central + 38), 0u);
    EXPECT_EQ(r.u32At(central + 42), 0u);

    // The end record follows the single 46 + 11 byte central header. It holds the entry counts at
    // +8 and +10, the directory size at +12 and the directory offset at +16. It has no comment, so
    // the file ends 22 bytes after it starts.
    const std::size_t end = central + 46 + 11;
    EXPECT_EQ(r.u32At(end), ziparc::kEndSignature);
    EXPECT_EQ(r.u16At(end + 8), 1);
    EXPECT_EQ(r.u16At(end + 10), 1);
    EXPECT_EQ(r.u32At(end + 12), 46u + 11u);
    EXPECT_EQ(r.u32At(end + 16), std::uint32_t(central));
    EXPECT_EQ(std::size_t(a.size()), end + 22);
    EXPECT_TRUE(r.ok());
}

TEST(ZipContainer, AnotherZipLibraryReadsWhatWeWrite) {
    // Both a single-block body and a five-block body are opened with libzip's consistency checks.
    // Each is read back with its name, size, CRC, DOS host and zero attributes.
    for (const QByteArray& body : {sampleBody(), multiBlockBody(5)}) {
    SCOPED_TRACE(body.size());
    TempDir dir;
    const QString path = dir.file("x.led");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(archiveOf("x.led", body));
    f.close();

    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(z, nullptr) << err;
    ASSERT_EQ(zip_get_num_entries(z, 0), 1);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
    EXPECT_STREQ(st.name, "x.led");
    EXPECT_EQ(st.size, zip_uint64_t(body.size()));
    EXPECT_EQ(st.crc, crcOf(body));
    zip_uint8_t opsys = 0xFF;
    zip_uint32_t attributes = 1;
    ASSERT_EQ(zip_file_get_external_attributes(z, 0, 0, &opsys, &attributes), 0);
    EXPECT_EQ(opsys, ZIP_OPSYS_DOS);
    EXPECT_EQ(attributes, 0u);
    zip_file_t* zf = zip_fopen_index(z, 0, 0);
    ASSERT_NE(zf, nullptr);
    QByteArray got(body.size(), '\0');
    EXPECT_EQ(zip_fread(zf, got.data(), zip_uint64_t(got.size())), zip_int64_t(body.size()));
    zip_fclose(zf);
    zip_close(z);
    EXPECT_EQ(got, body);
    }
}

TEST(ZipContainer, ReadsEveryEntryOfAnArchiveMadeElsewhere) {
    TempDir dir;
    const QString path = dir.file("other.zip");
    const QByteArray one = sampleBody();
    const QByteArray two("stored text");
    int err = 0;
    // zip_source_buffer is called with freep 0, so libzip does not take ownership of one and two.
    // They outlive zip_close, which reads them.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    zip_int64_t i1 =
        zip_file_add(z, "a.led", zip_source_buffer(z, one.constData(), zip_uint64_t(one.size()), 0), 0);
    zip_int64_t i2 =
        zip_file_add(z, "b.txt", zip_source_buffer(z, two.constData(), zip_uint64_t(two.size()), 0), 0);
    ASSERT_GE(i1, 0);
    ASSERT_GE(i2, 0);
    // The second entry is stored uncompressed, so both methods the reader accepts are covered.
    zip_set_file_compression(z, zip_uint64_t(i2), ZIP_CM_STORE, 0);
    ASSERT_EQ(zip_close(z), 0);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray archive = f.readAll();
    MemorySource src(archive);
    std::vector<ziparc::Entry> entries;
    ASSERT_EQ(ziparc::listEntries(src, entries), ziparc::Status::Ok);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a.led");
    EXPECT_EQ(entries[1].name, "b.txt");
    for (const auto& [entry, want] : {std::pair{entries[0], one}, std::pair{entries[1], two}}) {
        ziparc::EntryReader r(src, entry);
        QByteArray got(qsizetype(r.left()), '\0');
        EXPECT_TRUE(r.read(got.data(), r.left()));
        EXPECT_TRUE(r.finish());
        EXPECT_EQ(got, want);
    }
}

// Reads of 1 and then 2999 bytes count left() down. finish fails while bytes remain. A second
// EntryReader on the same entry starts over on its own, and a request for one byte more than
// remains fails.
TEST(ZipContainer, ReadsInPiecesAndRefusesToReadPastTheEntry) {
    const QByteArray body = sampleBody();
    const QByteArray a = archiveOf("p.led", body);
    MemorySource src(a);
    std::vector<ziparc::Entry> entries;
    ASSERT_EQ(ziparc::listEntries(src, entries), ziparc::Status::Ok);
    ziparc::EntryReader r(src, entries[0]);
    QByteArray got(body.size(), '\0');
    ASSERT_TRUE(r.read(got.data(), 1));
    ASSERT_TRUE(r.read(got.data() + 1, 2999));
    EXPECT_EQ(r.left(), std::uint64_t(body.size() - 3000));
    EXPECT_FALSE(r.finish()); // not all read yet
    ziparc::EntryReader again(src, entries[0]);
    ASSERT_TRUE(again.read(got.data(), 3000));
    char extra[2];
    EXPECT_FALSE(again.read(extra, std::uint64_t(body.size() - 3000 + 1)));
}

TEST(ZipContainer, DamagedArchivesAreRefused) {
    const QByteArray body = sampleBody();
    const QByteArray good = archiveOf("d.led", body);
    const qsizetype compressed = bytes::ByteReader(good).u32At(18);
    // Offsets of a one-entry archive named "d.led": central = 35 + compressed, and the end record
    // follows 46 + 5 bytes later.
    const qsizetype central = 30 + 5 + compressed;
    const qsizetype end = central + 46 + 5;
    ASSERT_EQ(readFirst(good).body, body);

    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        ziparc::Status list;
        ziparc::Status entry;
    };
    using S = ziparc::Status;
    // Damage to the structure fails the listing: cuts, the data-descriptor flag (8 at offset 6), a
    // wrong directory offset, a count of two, or a compressed size past the file. Damage to the
    // content lists fine but reading it gives Crc. Encryption (flag 1) and method 12 give
    // Unsupported. A stored method whose two sizes differ also ends in Crc.
    const Case cases[] = {
        {"empty file", [](QByteArray& a) { a.clear(); }, S::Damaged, S::Ok},
        {"cut in the local header", [](QByteArray& a) { a.truncate(20); }, S::Damaged, S::Ok},
        {"cut in the name", [](QByteArray& a) { a.truncate(32); }, S::Damaged, S::Ok},
        {"cut in the data", [&](QByteArray& a) { a.truncate(35 + compressed / 2); }, S::Damaged, S::Ok},
        {"cut in the central directory", [&](QByteArray& a) { a.truncate(central + 20); }, S::Damaged, S::Ok},
        {"cut in the end record", [&](QByteArray& a) { a.truncate(end + 10); }, S::Damaged, S::Ok},
        {"no central directory", [&](QByteArray& a) { a.truncate(central); }, S::Damaged, S::Ok},
        {"data descriptor", [](QByteArray& a) { patch16(a, 6, 8); }, S::Damaged, S::Ok},
        {"central offset wrong", [&](QByteArray& a) { patch32(a, central + 42, 1); }, S::Damaged, S::Ok},
        {"end record counts two", [&](QByteArray& a) { patch16(a, end + 10, 2); }, S::Damaged, S::Ok},
        {"compressed size too big", [&](QByteArray& a) { patch32(a, 18, std::uint32_t(a.size())); },
         S::Damaged, S::Ok},
        {"bad CRC",
         [&](QByteArray& a) {
             patch32(a, 14, crcOf(body) ^ 1);
             patch32(a, central + 16, crcOf(body) ^ 1);
         },
         S::Ok, S::Crc},
        {"announced size too small",
         [&](QByteArray& a) {
             patch32(a, 22, std::uint32_t(body.size() - 1));
             patch32(a, central + 24, std::uint32_t(body.size() - 1));
         },
         S::Ok, S::Crc},
        {"announced size too big",
         [&](QByteArray& a) {
             patch32(a, 22, std::uint32_t(body.size() + 1));
             patch32(a, central + 24, std::uint32_t(body.size() + 1));
         },
         S::Ok, S::Crc},
        {"garbled data",
         [](QByteArray& a) { a[40] = char(a[40] ^ 0xFF), a[41] = char(0xFF), a[42] = char(0xFF); }, S::Ok,
         S::Crc},
        {"encrypted", [&](QByteArray& a) { patch16(a, 6, 1), patch16(a, central + 8, 1); }, S::Ok,
         S::Unsupported},
        {"other method", [&](QByteArray& a) { patch16(a, 8, 12), patch16(a, central + 10, 12); }, S::Ok,
         S::Unsupported},
        {"stored with two sizes", [&](QByteArray& a) { patch16(a, 8, 0), patch16(a, central + 10, 0); },
         S::Ok, S::Crc},
    };
    // Each case damages a fresh copy. When the listing is Ok, the entry status is checked too, and
    // the body must be empty because readFirst clears it on failure.
    for (const Case& c : cases) {
        QByteArray a = good;
        c.damage(a);
        const ReadResult got = readFirst(a);
        EXPECT_EQ(got.list, c.list) << c.what;
        if (c.list == S::Ok) {
            EXPECT_EQ(got.entry, c.entry) << c.what;
            EXPECT_TRUE(got.body.isEmpty()) << c.what;
        }
    }
}

// The writer refuses a write that goes past the size announced in begin. It also refuses finish
// when fewer bytes than announced arrived.
TEST(ZipContainer, WriterChecksTheAnnouncedSize) {
    MemorySink sink;
    ziparc::Writer more(sink);
    ASSERT_TRUE(more.begin("a.led", 3, kStamp));
    EXPECT_FALSE(more.write("abcd"));
    EXPECT_FALSE(more.finish());

    MemorySink sink2;
    ziparc::Writer less(sink2);
    ASSERT_TRUE(less.begin("a.led", 3, kStamp));
    EXPECT_TRUE(less.write("ab"));
    EXPECT_FALSE(less.finish());
}

TEST(ZipContainer, DosTimeStartsIn1980) {
    // Dates before 1980 become 1980-01-01 00:00:00. Seconds are stored halved, so 59 gives 29.
    EXPECT_EQ(ziparc::dosDate(QDateTime(QDate(1975, 5, 5), QTime(1, 2, 3))), (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(ziparc::dosTime(QDateTime(QDate(1975, 5, 5), QTime(1, 2, 3))), 0);
    EXPECT_EQ(ziparc::dosDate(QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0))), (1 << 5) | 1);
    EXPECT_EQ(ziparc::dosTime(QDateTime(QDate(2000, 1, 1), QTime(23, 59, 59))), (23 << 11) | (59 << 5) | 29);
}

// However the body is cut and whatever the number of threads, the archive is the same.
TEST(ZipContainer, TheBytesDoNotDependOnThreadsOrPieces) {
    // The reference is written in one piece with one thread. Every mix of thread count and piece
    // count must produce the same bytes, so where blocks are cut cannot depend on how the body was
    // handed in or on scheduling.
    const QByteArray body = multiBlockBody(20);
    const QByteArray reference = archiveOf("p.led", body, 1, 1);
    for (const int threads : {1, 2, 3, 8})
        for (const int pieces : {7, 1000}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << pieces << " pieces");
            ASSERT_EQ(archiveOf("p.led", body, pieces, threads), reference);
        }

    // Read back in pieces that cross the blocks and the pages given back as reading goes.
    MemorySource src(reference);
    std::vector<ziparc::Entry> entries;
    ASSERT_EQ(ziparc::listEntries(src, entries), ziparc::Status::Ok);
    ziparc::EntryReader r(src, entries.front());
    QByteArray got(body.size(), '\0');
    // The reads are 777777 bytes each, with the last one taking the remainder.
    for (qsizetype at = 0; at < got.size();) {
        const qsizetype n = std::min<qsizetype>(777777, got.size() - at);
        ASSERT_TRUE(r.read(got.data() + at, std::uint64_t(n)));
        at += n;
    }
    EXPECT_TRUE(r.finish());
    // EXPECT_TRUE on == keeps a failure from printing both multi-block bodies.
    EXPECT_TRUE(got == body);
}

// The blocks join into one stream that zlib inflates, about as small as zlib's own.
TEST(ZipContainer, EveryBodyShapeJoinsIntoOneStream) {
    struct Case {
        const char* what;
        QByteArray body;
    };
    // A noise block ends 1000 bytes short of the boundary, so the run of 'A', longer than a block,
    // crosses the first boundary and the second.
    QByteArray run = noise(kBlock - 1000, 1) + QByteArray(kBlock + 2000, 'A') + noise(5000, 2);
    QByteArray repeated;
    const QByteArray pattern = noise(20000, 3);
    while (repeated.size() < 3 * kBlock + 100)
        repeated += pattern;
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("x")},
        {"smaller than one block", sampleBody()},
        {"exactly one block", noise(kBlock, 4)},
        {"exactly two blocks", QByteArray(2 * kBlock, 'z')},
        {"a run of equal bytes across a block boundary", run},
        // Each block reaches back into the one before: unprimed, every block would hold the
        // pattern's 20000 bytes again.
        {"a pattern repeating across the boundaries", repeated},
        {"noise", noise(3 * kBlock + 1, 5)},
    };
    // Each body is written with 8 threads in 3 pieces. Its data must inflate with plain zlib, read
    // back through EntryReader, and carry the body's CRC at offset 14.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray single = zlibDeflate(c.body);
        const QByteArray parallel = archiveOf("p.led", c.body, 3, 8);
        EXPECT_TRUE(zlibInflate(dataOf(parallel), c.body.size()) == c.body);
        EXPECT_TRUE(readFirst(parallel).body == c.body);
        EXPECT_EQ(bytes::ByteReader(parallel).u32At(14), crcOf(c.body));
        // Each cut costs a flush marker and a block header: a few bytes, whatever the body.
        const double cuts = double(c.body.size() / kBlock);
        EXPECT_LE(double(dataOf(parallel).size()), 1.02 * double(single.size()) + 16 * cuts);
        // A body of at most one block must match zlib's own stream byte for byte.
        if (c.body.size() <= kBlock) {
            EXPECT_TRUE(dataOf(parallel) == single); // one block: zlib's own stream
        }
    }
}

// A sink that takes a few bytes and then fails, as a full disk does.
class FailingSink final : public ByteSink {
public:
    // room_ counts the bytes left and only ever falls. Once a write overshoots it, that write and
    // every later one fail, and writeAt fails too.
    explicit FailingSink(qsizetype room) : room_(room) {}
    bool write(QByteArrayView data) override {
        room_ -= data.size();
        return room_ >= 0;
    }
    bool writeAt(qint64, QByteArrayView) override { return room_ >= 0; }
    QString errorString() const override { return QStringLiteral("disk full"); }

private:
    qsizetype room_;
};

TEST(ZipContainer, AWriteErrorStopsEveryThread) {
    // 40 blocks against 100000 bytes of room, with both one thread and eight. Writing stops at the
    // first failure.
    const QByteArray body = multiBlockBody(40);
    for (const int threads : {1, 8}) {
        FailingSink sink(100000);
        ziparc::Writer w(sink, threads);
        ASSERT_TRUE(w.begin("f.led", std::uint32_t(body.size()), kStamp));
        bool ok = true;
        for (qsizetype at = 0; ok && at < body.size(); at += 65536)
            ok = w.write(QByteArrayView(body).sliced(at, std::min<qsizetype>(65536, body.size() - at)));
        // Either a write or finish must fail. errorString must carry the sink's text, and the
        // writer must refuse writes after the error.
        EXPECT_FALSE(ok && w.finish()) << threads;
        EXPECT_EQ(w.errorString(), QStringLiteral("disk full")) << threads;
        EXPECT_FALSE(w.write("more")) << threads;
    }
}

// Each case changes one field in the central header only. listEntries must return Damaged and fill
// Disagreement with the entry name, the field name, and both values as text.
TEST(ZipContainer, TheCentralDirectoryAgreesWithTheLocalHeaderOnEveryField) {
    const QByteArray good = archiveOf("d.led", sampleBody());
    const qsizetype central = 30 + 5 + bytes::ByteReader(good).u32At(18);
    const std::uint32_t crc = crcOf(sampleBody());
    struct Case {
        qsizetype at; // in the central header
        int width;
        std::uint32_t value;
        const char* field;
        QString local, other;
    };
    // Formats as 0x followed by upper-case hex padded to the given digits, matching how
    // Disagreement shows flags, times, dates and the CRC. Versions and sizes are shown in decimal.
    const auto hex = [](std::uint32_t v, int digits) {
        return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(digits, u'0');
    };
    const std::uint32_t compressed = bytes::ByteReader(good).u32At(18);
    const Case cases[] = {
        {6, 16, 10, "version needed to extract", "20", "10"},
        {8, 16, 0x0800, "general purpose bit flag", "0x0000", "0x0800"},
        {10, 16, 0, "compression method", "8", "0"},
        {12, 16, 0, "last mod file time", hex(bytes::ByteReader(good).u16At(10), 4), "0x0000"},
        {14, 16, 0x21, "last mod file date", hex(bytes::ByteReader(good).u16At(12), 4), "0x0021"},
        {16, 32, crc ^ 0x80000000u, "CRC-32", hex(crc, 8), hex(crc ^ 0x80000000u, 8)},
        {20, 32, compressed + 1, "compressed size", QString::number(compressed), QString::number(compressed + 1)},
        {24, 32, 4999, "uncompressed size", "5000", "4999"},
        {46 + 4, 8, 'x', "file name", "\"d.led\"", "\"d.lex\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QByteArray a = good;
        if (c.width == 32)
            patch32(a, central + c.at, c.value);
        else if (c.width == 16)
            patch16(a, central + c.at, std::uint16_t(c.value));
        else
            a[central + c.at] = char(c.value);
        // Every case patches a fresh copy of good, so only one field differs at a time.
        MemorySource src(a);
        std::vector<ziparc::Entry> entries;
        ziparc::Disagreement d;
        EXPECT_EQ(ziparc::listEntries(src, entries, nullptr, &d), ziparc::Status::Damaged);
        EXPECT_EQ(d.entryName, "d.led");
        EXPECT_EQ(d.field, QLatin1String(c.field));
        EXPECT_EQ(d.local, c.local);
        EXPECT_EQ(d.central, c.other);
    }
    // What the note lets differ: the extra field and the comment of the central header.
    MemorySource src(good);
    std::vector<ziparc::Entry> entries;
    ziparc::Disagreement d;
    EXPECT_EQ(ziparc::listEntries(src, entries, nullptr, &d), ziparc::Status::Ok);
    EXPECT_TRUE(d.field.isEmpty());
}

// A whole entry inflated into place gives the same bytes as zlib, whether it was cut into
// blocks by our writer, is one zlib stream or both, and wherever the kept part begins.
TEST(ZipContainer, AWholeEntryInflatesStraightIntoPlace) {
    // Flush markers by chance in the data: they must not be taken for the end of a block.
    QByteArray markers;
    // Noise chunks of 997 bytes, each seeded by the current size so that no two match, each
    // followed by three 0000ffff sequences. This continues past three blocks.
    while (markers.size() < 3 * kBlock)
        markers += noise(997, std::uint32_t(markers.size())) + QByteArray::fromHex("0000ffff") +
                   QByteArray::fromHex("0000ffff0000ffff");
    struct Case {
        const char* what;
        QByteArray archive;
        QByteArray body;
    };
    const QByteArray frames = multiBlockBody(7);
    // A 20000-byte noise pattern repeated past four blocks, so back-references cross every cut.
    const QByteArray repeated = [] {
        QByteArray r;
        const QByteArray pattern = noise(20000, 3);
        while (r.size() < 4 * kBlock + 100)
            r += pattern;
        return r;
    }();
    // Archives from the writer and archives whose data is zlib's single stream, or writer blocks
    // followed by one stream, are built through archiveWithData.
    const Case cases[] = {
        {"our blocks", archiveOf("p.led", frames), frames},
        {"our blocks, an exact number", archiveOf("p.led", QByteArray(3 * kBlock, 'z')), QByteArray(3 * kBlock, 'z')},
        {"our blocks with chance markers", archiveOf("p.led", markers), markers},
        {"our blocks reaching back across every cut", archiveOf("p.led", repeated), repeated},
        {"one block", archiveOf("p.led", sampleBody()), sampleBody()},
        {"empty", archiveOf("p.led", QByteArray()), QByteArray()},
        {"one zlib stream", archiveWithData("p.led", frames, zlibDeflate(frames)), frames},
        {"two blocks of ours, then one stream", archiveWithData("p.led", repeated, partlyFlushed(repeated, 2)),
         repeated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t size = std::uint64_t(c.body.size());
        // from covers the start, one byte in, just before and exactly at a block boundary, inside
        // the second block, and the end, where nothing is kept. Values past the body are skipped,
        // so an empty body is tried only at 0.
        for (const std::uint64_t from : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(kBlock - 1),
                                         std::uint64_t(kBlock), std::uint64_t(kBlock + 40000), size}) {
            if (from > size) continue;
            SCOPED_TRACE(from);
            const Inflated got = inflateFrom(c.archive, from);
            ASSERT_EQ(got.status, ziparc::Status::Ok);
            EXPECT_TRUE(got.kept == c.body.mid(qsizetype(from)));
            // Progress after every block at most, up to the whole entry.
            std::uint64_t last = 0;
            for (const std::uint64_t done : got.progress) {
                EXPECT_GT(done, last);
                EXPECT_LE(done - last, std::uint64_t(kBlock));
                last = done;
            }
            EXPECT_EQ(last, size);
        }
    }
}

// Whatever is wrong with an entry, inflating it whole says what streaming it says.
TEST(ZipContainer, AWholeEntryHasTheStreamedVerdict) {
    const QByteArray body = multiBlockBody(4);
    const QByteArray good = archiveOf("d.led", body);
    const qsizetype compressed = bytes::ByteReader(good).u32At(18);
    const qsizetype central = 30 + 5 + compressed;
    using S = ziparc::Status;
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        ziparc::Status status;
    };
    // Writes the same value into the local field and the matching central field, so the listing
    // still agrees and only the entry data can fail.
    const auto both = [&](qsizetype local, qsizetype inCentral, std::uint32_t v) {
        return [=](QByteArray& a) {
            patch32(a, local, v);
            patch32(a, central + inCentral, v);
        };
    };
    const Case cases[] = {
        {"intact", [](QByteArray&) {}, S::Ok},
        {"bad CRC", both(14, 16, crcOf(body) ^ 1), S::Crc},
        {"announced one byte short", both(22, 24, std::uint32_t(body.size() - 1)), S::Crc},
        {"announced one byte long", both(22, 24, std::uint32_t(body.size() + 1)), S::Crc},
        {"a block garbled", [&](QByteArray& a) { a[35 + compressed / 2] = char(a[35 + compressed / 2] ^ 0x55); },
         S::Crc},
        {"the last block garbled", [&](QByteArray& a) { a[35 + compressed - 3] = char(a[35 + compressed - 3] ^ 0x55); },
         S::Crc},
        {"a flush marker broken", [&](QByteArray& a) {
             // Finds the first 0000ffff after the data starts at 35. Setting its last byte to 0
             // makes the stored block's length and its complement no longer match.
             const qsizetype at = a.indexOf(QByteArray::fromHex("0000ffff"), 35);
             ASSERT_GT(at, 0);
             a[at + 3] = 0;
         },
         S::Crc},
        {"encrypted", [&](QByteArray& a) { patch16(a, 6, 1), patch16(a, central + 8, 1); }, S::Unsupported},
        {"other method", [&](QByteArray& a) { patch16(a, 8, 12), patch16(a, central + 10, 12); }, S::Unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray a = good;
        c.damage(a);
        const ReadResult streamed = readFirst(a);
        ASSERT_EQ(streamed.list, S::Ok);
        EXPECT_EQ(streamed.entry, c.status);
        // inflateEntry, from the start and from 7 bytes into the second block, must give the same
        // status as streaming the entry.
        for (const std::uint64_t from : {std::uint64_t(0), std::uint64_t(kBlock + 7)})
            EXPECT_EQ(inflateFrom(a, from).status, c.status) << from;
    }

    // A stored entry: its bytes as they are.
    const QByteArray stored = archiveWithData("s.led", sampleBody(), sampleBody());
    QByteArray s = stored;
    const qsizetype storedCentral = 30 + 5 + sampleBody().size();
    patch16(s, 8, 0);
    patch16(s, storedCentral + 10, 0);
    // Starting at 100, the kept bytes are the stored body from byte 100 on.
    const Inflated got = inflateFrom(s, 100);
    EXPECT_EQ(got.status, S::Ok);
    EXPECT_TRUE(got.kept == sampleBody().mid(100));
}
