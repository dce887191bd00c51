/*
 * Turns a container's body into a Movie. A Reader walks the tags once, in file order, collecting
 * the root timeline as per-frame lists of place and remove commands. It builds a character, with
 * layer costs for frame costing, for each definition. A definition can only use what came before
 * it: JPEG tables, fonts for text, streams for video frames. Damaged definitions are counted and
 * skipped. Exceeding a limit, passing the deadline or being cancelled ends the load with no movie.
 */
#include "media/core/SwfMovie.h"

#include <algorithm>

namespace swf {
namespace {

// PlaceObject always carries a character and matrix, with a colour transform only when bytes
// remain. Versions 2 and 3 read each field only when its flag bit is set, in bit order, so the
// reads must keep this order. Nothing after the clip depth is read; the clip-actions bit only
// marks the movie.
Command readPlace(int code, BitReader& r, bool& scripts) {
    Command c;
    if (code == tagPlaceObject) {
        c.hasCharacter = true;
        c.character = r.u16();
        c.depth = r.u16();
        c.matrix = readMatrix(r);
        if (!r.atEnd()) c.cxform = readCxform(r, false);
        return c;
    }
    const std::uint8_t flags = r.u8();
    const std::uint8_t flags2 = code == tagPlaceObject3 ? r.u8() : 0;
    c.depth = r.u16();
    c.move = flags & 0x01;
    c.hasCharacter = flags & 0x02;
    if ((flags2 & 0x08) || ((flags2 & 0x10) && c.hasCharacter)) r.string(); // a class name
    if (c.hasCharacter) c.character = r.u16();
    if (flags & 0x04) c.matrix = readMatrix(r);
    if (flags & 0x08) c.cxform = readCxform(r, true);
    if (flags & 0x10) c.ratio = r.u16();
    if (flags & 0x20) r.string(); // an instance name, for scripts only
    if (flags & 0x40) c.clipDepth = r.u16();
    // Filters, blend modes and clip actions follow; clip actions are scripts.
    if (flags & 0x80) scripts = true;
    return c;
}

class Reader {
public:
    Reader(Movie& m, const Limits& limits, const Deadline& inTime, const std::function<bool(int)>& progress)
        : m_(m), limits_(limits), inTime_(inTime), progress_(progress) {
        // Shapes, morphs, fonts and texts all draw on this one budget; failed() reads a negative
        // remainder as the budget having run out.
        edges_.left = limits.maxEdges;
    }

    MovieLoad::Status read() {
        const QByteArrayView body(m_.body);
        m_.header = readMovieHeader(body);
        if (!m_.header.ok) return MovieLoad::Status::Damaged;
        const QByteArrayView tags = body.sliced(qsizetype(m_.header.tagsOffset));
        TagReader tr(tags);
        Tag t;
        std::vector<Command> frame;
        int lastPercent = -1;
        // Each tag checks the deadline, then reports progress as the reader's position over the
        // tag data: 500 of 2000 bytes reports 25. The callback runs only when the value changes,
        // and a false return cancels.
        while (tr.next(t)) {
            if (!inTime_()) return MovieLoad::Status::TimeLimit;
            const int percent = int(std::int64_t(tr.pos()) * 100 / std::max<qsizetype>(1, tags.size()));
            if (percent != lastPercent) {
                lastPercent = percent;
                if (progress_ && !progress_(percent)) return MovieLoad::Status::Cancelled;
            }
            if (t.code == tagShowFrame) {
                // Past the frame limit the loop stops, so no later tag, definitions included, is
                // read; commands after the last ShowFrame never reach a frame.
                if (int(m_.root.frames.size()) >= limits_.maxFrames) break;
                m_.root.frames.push_back(std::move(frame));
                frame.clear();
                continue;
            }
            // define is tried only when control does not take the tag. A tag neither knows is
            // skipped. A handled tag may have set a fatal status in claim, failed or bitmap, which
            // ends the load here.
            if (!control(t, frame) && !define(t)) continue;
            if (status_ != MovieLoad::Status::Ok) return status_;
        }
        m_.truncated = m_.truncated || tr.truncated();
        const int found = int(m_.root.frames.size());
        const int declared = std::min(m_.header.frameCount, limits_.maxFrames);
        // A header of 100 frames with 40 found gives 40 for a truncated file and 100 otherwise; a
        // header of 0 always gives the count found.
        m_.frameCount = declared == 0 || (m_.truncated && found < declared) ? found : declared;
        return status_;
    }

private:
    // Display-list and script tags, in the movie or in a sprite; false for any other.
    bool control(const Tag& t, std::vector<Command>& frame) {
        switch (t.code) {
        case tagPlaceObject:
        case tagPlaceObject2:
        case tagPlaceObject3: {
            BitReader r(t.body);
            Command c = readPlace(t.code, r, m_.hasScripts);
            // A place or remove that does not parse counts as damage and is dropped; the tag still
            // counts as handled, so define is not tried.
            if (r.ok())
                frame.push_back(std::move(c));
            else
                ++m_.damaged;
            return true;
        }
        case tagRemoveObject:
        case tagRemoveObject2: {
            BitReader r(t.body);
            // RemoveObject carries a character id before the depth; only the depth is used.
            if (t.code == tagRemoveObject) r.u16();
            Command c;
            c.remove = true;
            c.depth = r.u16();
            if (r.ok())
                frame.push_back(c);
            else
                ++m_.damaged;
            return true;
        }
        // Scripts are not run; they only mark the movie.
        case tagDoAction:
        case tagDoInitAction:
        case tagDoABC:
        case tagDoABCOld:
            m_.hasScripts = true;
            return true;
        case tagVideoFrame:
            videoFrame(t.body);
            return true;
        default:
            return false;
        }
    }

    // Definitions; false for a tag this reader skips.
    bool define(const Tag& t) {
        switch (t.code) {
        case tagSetBackgroundColor: {
            BitReader r(t.body);
            const Rgba c = readRgb(r);
            // Only the first readable background colour is kept.
            if (r.ok() && !m_.background) m_.background = c;
            return true;
        }
        case tagDefineShape: return shape(t.body, 1);
        case tagDefineShape2: return shape(t.body, 2);
        case tagDefineShape3: return shape(t.body, 3);
        case tagDefineShape4: return shape(t.body, 4);
        case tagDefineMorphShape: return morph(t.body, 1);
        case tagDefineMorphShape2: return morph(t.body, 2);
        case tagJPEGTables:
            // The first JPEGTables tag wins. The view points into m_.body, which the Movie owns,
            // and only DefineBits tags after it can use it.
            if (jpegTables_.isEmpty()) jpegTables_ = t.body;
            return true;
        case tagDefineBits:
        case tagDefineBitsJPEG2:
        case tagDefineBitsJPEG3:
        case tagDefineBitsJPEG4:
        case tagDefineBitsLossless:
        case tagDefineBitsLossless2: return bitmap(t);
        case tagDefineFont: return font(t.body, 1);
        case tagDefineFont2: return font(t.body, 2);
        case tagDefineFont3: return font(t.body, 3);
        case tagDefineText: return text(t.body, 1);
        case tagDefineText2: return text(t.body, 2);
        case tagDefineSprite: return sprite(t.body);
        case tagDefineVideoStream: return video(t.body);
        case tagDefineButton: return button(t.body, 1);
        case tagDefineButton2: return button(t.body, 2);
        default: return false;
        }
    }

    // A new character's id, or -1 when it is taken (the first definition stands) or the
    // movie holds too many.
    int claim(BitReader& r) {
        const int id = r.u16();
        if (!r.ok()) {
            ++m_.damaged;
            return -1;
        }
        if (m_.characters.count(id)) return -1;
        // Callers return true on -1, so read() sees TooManyCharacters right after this tag and
        // stops.
        if (int(m_.characters.size()) >= limits_.maxCharacters) {
            status_ = MovieLoad::Status::TooManyCharacters;
            return -1;
        }
        return id;
    }

    // A definition that did not parse: damage, unless it ran out of the edge budget.
    bool failed() {
        // Only a spent budget (TooComplex) ends the load; any other failure just counts as damage
        // and reading goes on. Returning true marks the tag as handled.
        if (edges_.left < 0)
            status_ = MovieLoad::Status::TooComplex;
        else
            ++m_.damaged;
        return true;
    }

    bool shape(QByteArrayView body, int version) {
        BitReader r(body);
        const int id = claim(r);
        if (id < 0) return true;
        auto s = std::make_unique<ShapeChar>();
        readRect(r); // the bounds: drawing finds its own
        if (version == 4) {
            readRect(r); // the edge bounds
            s->geometry.windingFill = r.u8() & 0x04;
        }
        if (!r.ok() || !readShapeWithStyle(r, version, s->geometry, edges_)) return failed();
        // Paths and their costs are built once, at load, and kept with the character.
        s->paths = buildPaths(chainEdges(s->geometry), s->geometry.edges, s->geometry.windingFill);
        s->drawn = layerCosts(s->paths, s->geometry.fills, s->geometry.lines);
        m_.characters[id] = std::move(s);
        return true;
    }

    bool morph(QByteArrayView body, int version) {
        BitReader r(body);
        const int id = claim(r);
        if (id < 0) return true;
        auto s = std::make_unique<MorphChar>();
        // readMorphShape gets the body past the two-byte id that claim has just read.
        if (!readMorphShape(body.sliced(2), version, s->geometry, edges_)) return failed();
        // Both ends use the start's chained topology, the end edges pairing by position; morphs
        // are built without winding fill.
        s->topology = chainEdges(s->geometry.start);
        // Whatever the ratio, the shape lies between its two ends.
        const MorphFrame first = morphAt(s->geometry, 0), last = morphAt(s->geometry, 1);
        s->drawn = layerCosts(buildPaths(s->topology, first.edges, false), first.fills, first.lines);
        // Each start layer grows to the larger elements, curves, length, width and sampling of the
        // two ends, and to the union of their bounds.
        coverBoth(s->drawn, layerCosts(buildPaths(s->topology, last.edges, false), last.fills, last.lines));
        m_.characters[id] = std::move(s);
        return true;
    }

    bool bitmap(const Tag& t) {
        BitReader r(t.body);
        const int id = claim(r);
        if (id < 0) return true;
        const QByteArrayView data = t.body.sliced(2);
        DecodedBitmap d;
        switch (t.code) {
        // DefineBits uses only the JPEG tables seen so far.
        case tagDefineBits: d = decodeDefineBits(data, jpegTables_, bound_); break;
        case tagDefineBitsJPEG2: d = decodeBitsJpeg2(data, bound_); break;
        case tagDefineBitsJPEG3: d = decodeBitsJpeg3(data, 3, bound_); break;
        case tagDefineBitsJPEG4: d = decodeBitsJpeg3(data, 4, bound_); break;
        case tagDefineBitsLossless: d = decodeBitsLossless(data, false, bound_); break;
        default: d = decodeBitsLossless(data, true, bound_); break;
        }
        // A decode that is not Ok counts as damage, yet a non-null image it returns is still
        // stored.
        if (d.status != DecodedBitmap::Status::Ok) ++m_.damaged;
        if (d.image.isNull()) return true;
        // Pixels add up across all bitmaps: two 1000x1000 images total 2,000,000. The image that
        // crosses the limit is not stored, and the status ends the load.
        pixels_ += std::int64_t(d.image.width()) * d.image.height();
        if (pixels_ > limits_.maxBitmapPixels) {
            status_ = MovieLoad::Status::TooManyPixels;
            return true;
        }
        auto b = std::make_unique<BitmapChar>();
        b->image = std::move(d.image);
        m_.characters[id] = std::move(b);
        return true;
    }

    bool font(QByteArrayView body, int version) {
        BitReader r(body);
        const int id = claim(r);
        if (id < 0) return true;
        auto f = std::make_unique<FontChar>();
        if (!readFont(body.sliced(2), version, f->font, edges_)) return failed();
        m_.characters[id] = std::move(f);
        return true;
    }

    bool text(QByteArrayView body, int version) {
        BitReader r(body);
        const int id = claim(r);
        if (id < 0) return true;
        auto s = std::make_unique<TextChar>();
        if (!readText(body.sliced(2), version, s->text, edges_)) return failed();
        // The glyphs as the renderer places them, one flat fill.
        LayerCost all;
        for (const TextGlyph& g : s->text.glyphs) {
            // The font must be defined before the text; glyphs of unknown fonts or out-of-range
            // indices add no cost.
            const Character* c = m_.find(g.font);
            if (!c || c->kind != Character::Kind::Font) continue;
            const Font& f = static_cast<const FontChar*>(c)->font;
            if (g.glyph < 0 || std::size_t(g.glyph) >= f.glyphs.size()) continue;
            // The glyph outline is scaled by its height over the font's emUnits, moved to (g.x,
            // g.y), then taken through the text's matrix.
            const double k = g.height / f.emUnits;
            const LayerCost one = fillCost(
                (QTransform(k, 0, 0, k, g.x, g.y) * s->text.matrix).map(f.glyphs[std::size_t(g.glyph)]));
            all.elements += one.elements;
            all.curves += one.curves;
            all.length += one.length;
            all.bounds |= one.bounds;
        }
        // All glyphs form one layer; pen, width and sampling keep LayerCost's defaults, so it
        // counts as a flat fill.
        s->drawn = {all};
        m_.characters[id] = std::move(s);
        return true;
    }

    bool sprite(QByteArrayView body) {
        BitReader r(body);
        const int id = claim(r);
        if (id < 0) return true;
        // The declared frame count follows the id; the sprite's tags start at byte 4.
        const int declared = r.u16();
        if (!r.ok()) return failed();
        auto s = std::make_unique<SpriteChar>();
        TagReader tr(body.sliced(4));
        Tag t;
        std::vector<Command> frame;
        while (tr.next(t)) {
            if (t.code == tagShowFrame) {
                // At most 65535 frames, the range of the 16-bit declared count.
                if (s->timeline.frames.size() >= 65535) break;
                s->timeline.frames.push_back(std::move(frame));
                frame.clear();
                continue;
            }
            // A sprite holds control tags only; definitions inside one are skipped.
            control(t, frame);
        }
        if (tr.truncated()) ++m_.damaged;
        // The player keeps to the declared count: missing frames show the last one.
        if (declared > 0) s->timeline.frames.resize(std::size_t(declared));
        // With no ShowFrame and a declared 0, the sprite still gets one empty frame.
        if (s->timeline.frames.empty()) s->timeline.frames.resize(1);
        m_.characters[id] = std::move(s);
        return true;
    }

    // A button shows its up state until the pointer comes, which it never does here: the
    // records of that state become a sprite of one frame. Its actions are scripts.
    bool button(QByteArrayView body, int version) {
        BitReader r(body);
        const int id = claim(r);
        if (id < 0) return true;
        std::size_t actionsAt = 0;
        // DefineButton2 has a flags byte, then an action offset counted from the offset field's
        // own position; 0 means no actions.
        if (version == 2) {
            r.u8();
            const std::size_t at = r.pos();
            const int offset = r.u16();
            if (offset) actionsAt = at + std::size_t(offset);
        }
        auto s = std::make_unique<SpriteChar>();
        s->timeline.frames.resize(1);
        // Records end at a zero flags byte. Records of every state are parsed to move past them,
        // but only those with the up bit 0x01 join the frame.
        while (r.ok()) {
            const std::uint8_t flags = r.u8();
            if (flags == 0) break;
            Command c;
            c.hasCharacter = true;
            c.character = r.u16();
            c.depth = r.u16();
            c.matrix = readMatrix(r);
            if (version == 2) {
                c.cxform = readCxform(r, true);
                // An unknown filter type fails the reader, and then the whole button.
                if ((flags & 0x10) && !skipFilters(r)) break;
                if (flags & 0x20) r.u8(); // blend mode
            }
            if (r.ok() && (flags & 0x01)) s->timeline.frames[0].push_back(c);
        }
        if (!r.ok()) return failed();
        // Version 1 has actions when a nonzero byte follows the records; version 2 when its action
        // offset is nonzero.
        if (version == 1 ? (!r.atEnd() && r.u8() != 0) : actionsAt != 0) m_.hasScripts = true;
        m_.characters[id] = std::move(s);
        return true;
    }

    // A filter list, read past: filters are not drawn.
    static bool skipFilters(BitReader& r) {
        const int n = r.u8();
        for (int i = 0; i < n && r.ok(); ++i) {
            switch (r.u8()) {
            case 0: r.skip(23); break; // drop shadow
            case 1: r.skip(9); break;  // blur
            case 2: r.skip(15); break; // glow
            case 3: r.skip(27); break; // bevel
            case 4:                    // gradient glow
            case 7: {                  // gradient bevel
                const int colours = r.u8();
                // Five bytes per colour plus 19 fixed bytes: 3 colours skip 34.
                r.skip(std::size_t(colours) * 5 + 19);
                break;
            }
            case 5: { // convolution
                const int x = r.u8(), y = r.u8();
                // 8 bytes, four per matrix cell, then 5: a 3x3 matrix skips 8 + 36 + 5 = 49.
                r.skip(8 + std::size_t(x) * std::size_t(y) * 4 + 5);
                break;
            }
            case 6: r.skip(80); break; // colour matrix
            default: r.fail();
            }
        }
        return r.ok();
    }

    bool video(QByteArrayView body) {
        BitReader r(body);
        const int id = claim(r);
        if (id < 0) return true;
        const int frames = r.u16();
        const int w = r.u16();
        const int h = r.u16();
        const std::uint8_t flags = r.u8();
        const int codec = r.u8();
        if (!r.ok() || w == 0 || h == 0 || w > bound_.maxSide || h > bound_.maxSide) return failed();
        auto v = std::make_unique<VideoChar>();
        v->stream = std::make_unique<VideoStream>(codec, w, h, frames);
        v->smoothing = flags & 0x01;
        // Drawn as a bitmap of its size; decoding counts as many elements as it has pixels.
        LayerCost picture;
        // Cost as an image: 320x240 gives 76800 / 64 = 1200 elements, with bounds in twips (20 per
        // pixel).
        picture.elements = std::int64_t(w) * h / 64;
        picture.bounds = QRectF(0, 0, w * 20.0, h * 20.0);
        picture.sampling = LayerCost::Bitmap;
        v->drawn = {picture};
        // A stream that cannot be decoded is still stored; it only flags the movie.
        if (!v->stream->decodable()) m_.undecodableVideo = true;
        m_.characters[id] = std::move(v);
        return true;
    }

    // Frames name their stream by id. Frames for an unknown id or a non-video character are
    // dropped without counting damage, and so are frames that come before their stream's
    // definition.
    void videoFrame(QByteArrayView body) {
        BitReader r(body);
        const int id = r.u16();
        const int n = r.u16();
        const QByteArrayView data = r.rest();
        if (!r.ok()) {
            ++m_.damaged;
            return;
        }
        const auto it = m_.characters.find(id);
        if (it == m_.characters.end() || it->second->kind != Character::Kind::Video) return;
        static_cast<VideoChar*>(it->second.get())->stream->addFrame(n, data);
    }

    Movie& m_;
    const Limits& limits_;
    const Deadline& inTime_;
    const std::function<bool(int)>& progress_;
    // pixels_ totals decoded bitmap pixels; status_ holds the first fatal status, which read()
    // returns after the tag that set it.
    EdgeBudget edges_;
    BitmapBound bound_;
    std::int64_t pixels_ = 0;
    QByteArrayView jpegTables_;
    MovieLoad::Status status_ = MovieLoad::Status::Ok;
};

} // namespace

// Level 0 is the image itself; each further level halves both sides, rounding down but not below
// 1, and is built on first request and kept. A 5x3 image gives 2x1, then 1x1, and any deeper level
// returns the 1x1 image. The mutex serialises building the chain.
const QImage& BitmapChar::halved(int level) const {
    const std::lock_guard<std::mutex> lock(halving_);
    if (halves_.empty()) halves_.push_back(image);
    while (int(halves_.size()) <= level) {
        const QImage& last = halves_.back();
        if (last.width() == 1 && last.height() == 1) return last;
        halves_.push_back(last.scaled(std::max(1, last.width() / 2), std::max(1, last.height() / 2), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));
    }
    return halves_[std::size_t(level)];
}

// The body moves into the Movie before reading, so the views taken from it point into memory the
// Movie owns. Any status other than Ok discards the movie, even one partly built.
MovieLoad loadMovie(Container&& container, const Limits& limits, const Deadline& inTime,
                    const std::function<bool(int)>& progress) {
    MovieLoad out;
    out.movie = std::make_unique<Movie>();
    Movie& m = *out.movie;
    m.body = std::move(container.body);
    m.truncated = container.truncated;
    Reader reader(m, limits, inTime, progress);
    out.status = reader.read();
    if (out.status != MovieLoad::Status::Ok) out.movie.reset();
    return out;
}

} // namespace swf
