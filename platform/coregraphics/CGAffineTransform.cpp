/*
 * Builds and combines 2-D affine transforms on top of concatenating(), the one place where two
 * matrices are multiplied. Order matters there: the receiver acts on a point before the argument
 * does.
 */
#include "platform/coregraphics/CGAffineTransform.h"

namespace CoreGraphics {

CGAffineTransform CGAffineTransform::translation(CGFloat tx, CGFloat ty)
{
    return { 1, 0, 0, 1, tx, ty };
}

CGAffineTransform CGAffineTransform::scale(CGFloat sx, CGFloat sy)
{
    return { sx, 0, 0, sy, 0, 0 };
}

CGAffineTransform CGAffineTransform::rotation(CGFloat angle)
{
    auto cosine = std::cos(angle);
    auto sine = std::sin(angle);
    return { cosine, sine, -sine, cosine, 0, 0 };
}

CGAffineTransform CGAffineTransform::translatedBy(CGFloat x, CGFloat y) const
{
    // The new step is the receiver of the product, so it acts first: scale(2, 2).translatedBy(3,
    // 0) gets tx = 3·2 = 6, and x = 1 lands on (1 + 3)·2 = 8.
    return translation(x, y).concatenating(*this);
}

CGAffineTransform CGAffineTransform::scaledBy(CGFloat x, CGFloat y) const
{
    return scale(x, y).concatenating(*this);
}

CGAffineTransform CGAffineTransform::rotated(CGFloat angle) const
{
    return rotation(angle).concatenating(*this);
}

CGAffineTransform CGAffineTransform::concatenating(const CGAffineTransform& t) const
{
    return {
        a * t.a + b * t.c,
        a * t.b + b * t.d,
        c * t.a + d * t.c,
        c * t.b + d * t.d,
        tx * t.a + ty * t.c + t.tx,
        tx * t.b + ty * t.d + t.ty,
    };
}

CGAffineTransform CGAffineTransform::inverted() const
{
    auto determinant = a * d - b * c;
    // Dividing by a zero determinant would fill the result with infinities or NaN. With a = d = 2,
    // b = c = 0 and tx = 6 the determinant is 4, and the inverse has a = d = 0.5 and tx = -3.
    if (determinant == 0 || !std::isfinite(determinant))
        return *this;
    auto ia = d / determinant;
    auto ib = -b / determinant;
    auto ic = -c / determinant;
    auto id = a / determinant;
    return { ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id) };
}

bool CGAffineTransform::isIdentity() const
{
    return *this == identity();
}

} // namespace CoreGraphics
