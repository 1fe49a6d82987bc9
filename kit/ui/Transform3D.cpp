/*
 * Builds and combines 4x4 matrices for row vectors, so translation sits in the last row and a
 * product reads left to right. The factories start from the identity and overwrite just the cells
 * they need. concat then multiplies them, while isAffine and projected relate the result to Qt's
 * 2D matrices.
 */
#include "kit/ui/Transform3D.h"

#include <cmath>

namespace kit::ui {

Transform3D Transform3D::makeTranslation(double tx, double ty, double tz)
{
    Transform3D t;
    t.m[3][0] = tx;
    t.m[3][1] = ty;
    t.m[3][2] = tz;
    return t;
}

Transform3D Transform3D::makeScale(double sx, double sy, double sz)
{
    Transform3D t;
    t.m[0][0] = sx;
    t.m[1][1] = sy;
    t.m[2][2] = sz;
    return t;
}

Transform3D Transform3D::makeRotation(double angle, double x, double y, double z)
{
    Transform3D t;
    const double len = std::sqrt(x * x + y * y + z * z);
    // A zero axis has no direction; returning the identity avoids dividing by zero.
    if (len == 0)
        return t;
    x /= len;
    y /= len;
    z /= len;
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    t.m[0][0] = x * x * k + c;
    // The signs of the sine terms follow the row-vector form: a quarter turn about z takes (1, 0)
    // to (0, 1).
    t.m[0][1] = x * y * k + z * s;
    t.m[0][2] = x * z * k - y * s;
    t.m[1][0] = y * x * k - z * s;
    t.m[1][1] = y * y * k + c;
    t.m[1][2] = y * z * k + x * s;
    t.m[2][0] = z * x * k + y * s;
    t.m[2][1] = z * y * k - x * s;
    t.m[2][2] = z * z * k + c;
    return t;
}

Transform3D Transform3D::fromAffine(const QTransform& a)
{
    Transform3D t;
    t.m[0][0] = a.m11();
    t.m[0][1] = a.m12();
    t.m[1][0] = a.m21();
    t.m[1][1] = a.m22();
    t.m[3][0] = a.dx();
    t.m[3][1] = a.dy();
    return t;
}

Transform3D Transform3D::concat(const Transform3D& b) const
{
    Transform3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

bool Transform3D::isAffine() const
{
    // The comparison is exact, so even a tiny rounding residue in one of these cells gives false.
    return m[0][2] == 0 && m[0][3] == 0 && m[1][2] == 0 && m[1][3] == 0 && m[2][0] == 0 && m[2][1] == 0
        && m[2][2] == 1 && m[2][3] == 0 && m[3][2] == 0 && m[3][3] == 1;
}

QTransform Transform3D::projected() const
{
    // Drops the z row and column but keeps the w column, from which QTransform does its
    // perspective divide.
    return QTransform(m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3], m[3][0], m[3][1], m[3][3]);
}

Transform3D Transform3D::lerp(const Transform3D& a, const Transform3D& b, double t)
{
    Transform3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][j] + (b.m[i][j] - a.m[i][j]) * t;
    return r;
}

bool Transform3D::operator==(const Transform3D& o) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

}  // namespace kit::ui
