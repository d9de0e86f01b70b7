/*
 * Draws large numbers of equal circles by blending ready-made stamps instead of painting each
 * ellipse. Begin takes the painter's scale and offset, Add turns centres into stamp placements,
 * and End blends the placements into one picture and lays it on the canvas, so the calls must come
 * in that order. Each colour pair has its circle painted once per sub-pixel offset, and later
 * circles pick the nearest. Finished pictures are kept by canvas and reused while area and
 * placements stay the same. Placements point into the stamp cache, so the two must be dropped
 * together.
 */
#include "ScatterPointStamps.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qy {

namespace {

// x * a / 255 per channel, rounded as the painter's own blending rounds it.
inline quint32 ByteMul(quint32 x, quint32 a)
{
    // Two channels are multiplied at once, each in its own 16 bits. With 128 * 128 = 16384, the
    // next line gives (16384 + 64 + 128) >> 8 = 64. The largest sum, 65025 + 254 + 128, stays
    // below 65536, so nothing carries into the neighbour.
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    // The other two channels are moved down for the multiplication; their results end in the high
    // bytes, so they need a mask but no shift back.
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

#ifdef __SSE2__
// ByteMul's rule on four pixels at once, channel by channel in 16 bits.
inline void BlendFour(const quint32* src, quint32* dst)
{
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    // The inverse alpha is copied into both halves of its 32 bits here and doubled again by the
    // unpacking below, so all four channels of a pixel meet the same factor.
    __m128i ia = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
    ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
    auto mul = [&](__m128i x, __m128i a) {
        __m128i t = _mm_mullo_epi16(x, a);
        t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
        return _mm_srli_epi16(t, 8);
    };
    const __m128i lo = mul(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(ia, ia));
    const __m128i hi = mul(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(ia, ia));
    // A plain 32-bit addition works because premultiplied channels never exceed their alpha:
    // source plus scaled destination is at most 255 per channel.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_add_epi32(s, _mm_packus_epi16(lo, hi)));
}
#endif

#ifdef __SSE2__
// BlendFour `times` times over, stopping once a blend changes none of the
// four: the same blend then leaves them as they are.
inline void BlendFourRepeated(const quint32* src, quint32* dst, int times)
{
    for (int n = 0; n < times; ++n) {
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        BlendFour(src, dst);
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(before, after)) == 0xffff)
            return;
    }
}
#endif

// Blends one by one, as every round is rounded. An opaque source settles after the first round and
// a clear one changes nothing, so both return early whatever `times` is.
inline void BlendOneRepeated(quint32 src, quint32& dst, int times)
{
    const quint32 inverse = 255 - (src >> 24);
    for (int n = 0; n < times; ++n) {
        const quint32 blended = src + ByteMul(dst, inverse);
        if (blended == dst)
            return;
        dst = blended;
    }
}

// Checked only in Begin, so one drawing may exceed it; emptying the cache between Add calls would
// leave placements pointing at freed stamps.
constexpr size_t kCachedColours = 64;
// The pictures kept: one per canvas drawn on lately.
constexpr size_t kCachedPictures = 16;

} // namespace

// On false the painter stays null, and Add and End then do nothing.
bool TScatterPointStamps::Begin(QPainter& painter)
{
    m_painter = nullptr;
    m_placed.clear();
    if (m_cache.size() >= kCachedColours) {
        // The pictures name the stamps they were made of.
        m_cache.clear();
        m_pictures.clear();
    }
    const QTransform device = painter.deviceTransform();
    // A stamp is painted for one uniform scale, so rotation, shear, mirroring and unequal scales
    // are refused.
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0 ||
        !painter.device())
        return false;
    m_painter = &painter;
    m_scale = device.m11();
    m_offset = QPointF(device.dx(), device.dy());
    // The rim's outer half-pen, a pixel of antialiasing and a pixel for the
    // fraction of the centre.
    m_half = static_cast<int>(std::ceil((kRadius + 0.5) * m_scale)) + 2;
    // The odd size gives the stamp a middle pixel at index m_half. A radius of 4 at scale 1 would
    // give a half of 7 and a size of 15.
    m_size = 2 * m_half + 1;
    return true;
}

const TScatterPointStamps::TColourStamps& TScatterPointStamps::StampsOf(const QColor& pen, const QColor& fill)
{
    const QRgb penRgb = pen.rgba(), fillRgb = fill.rgba();
    for (const TColourStamps& c : m_cache)
        if (c.pen == penRgb && c.fill == fillRgb && c.scale == m_scale && !c.phases.empty() &&
            c.phases.front().image.width() == m_size)
            return c;
    TColourStamps stamps{penRgb, fillRgb, m_scale, {}};
    stamps.phases.resize(kPhases * kPhases);
    for (int py = 0; py < kPhases; ++py)
        for (int px = 0; px < kPhases; ++px) {
            TStamp& s = stamps.phases[static_cast<size_t>(py * kPhases + px)];
            s.image = QImage(m_size, m_size, QImage::Format_ARGB32_Premultiplied);
            s.image.fill(Qt::transparent);
            {
                // The inner block ends the painter before the image's pixels are read.
                QPainter p(&s.image);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.scale(m_scale, m_scale);
                p.setPen(QPen(pen, 1));
                p.setBrush(fill);
                // The centre is chosen in device pixels, then divided by the scale because the
                // painter multiplies by it again; the pen width does grow with the scale.
                const double cx = m_half + static_cast<double>(px) / kPhases;
                const double cy = m_half + static_cast<double>(py) / kPhases;
                p.drawEllipse(QPointF(cx / m_scale, cy / m_scale), kRadius, kRadius);
            }
            // Four-pixel steps can read three pixels past the row's end, so kPad must be at least
            // 3 where they are used. The padding is zero, which blends to no change.
            const int stride = m_size + kPad;
            s.pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(m_size), 0);
            for (int y = 0; y < m_size; ++y)
                std::copy_n(reinterpret_cast<const quint32*>(s.image.constScanLine(y)), m_size,
                            s.pixels.begin() + static_cast<ptrdiff_t>(y) * stride);
            // A row without paint keeps first = m_size and last = -1, an empty range that Compose
            // passes over.
            s.first.assign(static_cast<size_t>(m_size), m_size);
            s.last.assign(static_cast<size_t>(m_size), -1);
            for (int y = 0; y < m_size; ++y) {
                const auto* row = reinterpret_cast<const quint32*>(s.image.constScanLine(y));
                for (int x = 0; x < m_size; ++x)
                    if (row[x]) {
                        s.first[static_cast<size_t>(y)] = std::min(s.first[static_cast<size_t>(y)], x);
                        s.last[static_cast<size_t>(y)] = x;
                    }
            }
        }
    m_cache.push_back(std::move(stamps));
    return m_cache.back();
}

void TScatterPointStamps::Add(const std::vector<QPointF>& centres, const QColor& pen, const QColor& fill)
{
    if (!m_painter || centres.empty())
        return;
    const TColourStamps& stamps = StampsOf(pen, fill);
    m_placed.reserve(m_placed.size() + centres.size());
    for (const QPointF& c : centres) {
        // The centre in device pixels, at the nearest fraction drawn.
        const double x = c.x() * m_scale + m_offset.x(), y = c.y() * m_scale + m_offset.y();
        // Tested before rounding, since a non-finite or huge value has no valid integer result.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
            continue;
        const long qx = std::lround(x * kPhases), qy = std::lround(y * kPhases);
        // Rounds down for negatives too, so the phase is never negative. Were kPhases 4, x = -0.3
        // would give qx = -1, ix = -1 and px = 3, which is -0.25.
        const long ix = qx >= 0 ? qx / kPhases : -((-qx + kPhases - 1) / kPhases);
        const long iy = qy >= 0 ? qy / kPhases : -((-qy + kPhases - 1) / kPhases);
        const int px = static_cast<int>(qx - ix * kPhases), py = static_cast<int>(qy - iy * kPhases);
        m_placed.push_back({&stamps.phases[static_cast<size_t>(py * kPhases + px)],
                            static_cast<int>(ix) - m_half, static_cast<int>(iy) - m_half});
    }
}

// The address serves only as a key. When the list is full the entry added first goes, however
// recently it was used.
TScatterPointStamps::TPicture& TScatterPointStamps::PictureFor(const void* device)
{
    for (TPicture& p : m_pictures)
        if (p.device == device)
            return p;
    if (m_pictures.size() >= kCachedPictures)
        m_pictures.erase(m_pictures.begin());
    m_pictures.emplace_back();
    m_pictures.back().device = device;
    return m_pictures.back();
}

void TScatterPointStamps::Compose(TPicture& picture) const
{
    const int left = picture.area.left(), top = picture.area.top();
    const int width = picture.area.width(), height = picture.area.height();
    const int right = left + width;
    if (picture.image.width() != width + kPad || picture.image.height() != height)
        picture.image = QImage(width + kPad, height, QImage::Format_ARGB32_Premultiplied);
    picture.image.fill(Qt::transparent);
    const qsizetype stride = picture.image.bytesPerLine() / 4;
    auto* bits = reinterpret_cast<quint32*>(picture.image.bits());
    const std::vector<TPlaced>& placed = picture.placed;
    // Only neighbouring equal placements are joined; joining distant ones would change which
    // circle lies on top.
    for (size_t i = 0; i < placed.size();) {
        const TPlaced& p = placed[i];
        // The same circle on the same spot, `times` over.
        size_t next = i + 1;
        while (next < placed.size() && placed[next] == p)
            ++next;
        const int times = static_cast<int>(next - i);
        i = next;
        const TStamp& s = *p.stamp;
        for (int sy = 0; sy < m_size; ++sy) {
            const int y = p.y + sy - top;
            if (y < 0 || y >= height)
                continue;
            // Clips the row to the picture: with left = 0 and p.x = -3 it starts at stamp column 3
            // or later.
            const int from = std::max(s.first[static_cast<size_t>(sy)], left - p.x);
            const int to = std::min(s.last[static_cast<size_t>(sy)], right - 1 - p.x);
            const quint32* src = s.pixels.data() + static_cast<ptrdiff_t>(sy) * (m_size + kPad);
            quint32* dst = bits + y * stride + (p.x - left);
            // Exact for an opaque or a clear stamp pixel too (x * 255 / 255
            // rounds back to x), so one rule serves all.
            // The last four may run into the clear padding of both rows.
            int sx = from;
            if (times == 1) {
#ifdef __SSE2__
                for (; sx <= to; sx += 4)
                    BlendFour(src + sx, dst + sx);
#endif
                // After the four-pixel loop `sx` is already past `to`, so this loop works only in
                // builds without SSE2.
                for (; sx <= to; ++sx)
                    dst[sx] = src[sx] + ByteMul(dst[sx], 255 - (src[sx] >> 24));
            } else {
#ifdef __SSE2__
                for (; sx <= to; sx += 4)
                    BlendFourRepeated(src + sx, dst + sx, times);
#endif
                for (; sx <= to; ++sx)
                    BlendOneRepeated(src[sx], dst[sx], times);
            }
        }
    }
}

void TScatterPointStamps::End()
{
    QPainter* painter = m_painter;
    m_painter = nullptr;
    if (!painter || m_placed.empty())
        return;
    // The picture covers the circles placed, within the canvas.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const TPlaced& p : m_placed) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x + m_size);
        bottom = std::max(bottom, p.y + m_size);
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, painter->device()->width());
    bottom = std::min(bottom, painter->device()->height());
    if (right <= left || bottom <= top) {
        m_placed.clear();
        return;
    }
    const QRect area(left, top, right - left, bottom - top);
    TPicture& picture = PictureFor(painter->device());
    // Unchanged circles on the same canvas skip the blending and only have the picture drawn
    // again.
    if (picture.area != area || picture.placed != m_placed || picture.image.isNull()) {
        picture.area = area;
        // Swapping hands the list over without copying it and leaves the old list's storage for
        // the next drawing.
        std::swap(picture.placed, m_placed);
        Compose(picture);
    }
    m_placed.clear();
    // Laid in device pixels, whatever the painter's own transform.
    painter->save();
    painter->setWorldTransform(QTransform());
    // With the world transform reset, what remains is the canvas's own scale. At 2, left = 30 is
    // drawn at 15 and lands on pixel 30 again, one picture pixel to one device pixel.
    const double base = painter->deviceTransform().m11();
    picture.image.setDevicePixelRatio(base > 0 ? base : 1);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The source rectangle leaves out the padding columns, which may hold paint spilled past the
    // right edge.
    painter->drawImage(QPointF(left / picture.image.devicePixelRatio(), top / picture.image.devicePixelRatio()),
                       picture.image, QRectF(0, 0, area.width(), area.height()));
    painter->restore();
}

} // namespace qy
