#pragma once

#include <QMetaType>
#include <QTransform>

namespace kit::ui {

// A layer's 4x4 transform in the phone's row-vector convention: a point
// (x, y, z, 1) times the matrix; m34 = -1/d gives perspective.
struct Transform3D {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Transform3D identity() { return {}; }
    static Transform3D makeTranslation(double tx, double ty, double tz = 0);
    static Transform3D makeScale(double sx, double sy, double sz = 1);
    static Transform3D makeRotation(double angle, double x, double y, double z);
    static Transform3D fromAffine(const QTransform& t);

    // `a.concat(b)`: a first, then b.
    Transform3D concat(const Transform3D& b) const;
    // The transform applied first, then this one (the phone's Rotate/Scale/Translate).
    Transform3D rotated(double angle, double x, double y, double z) const { return makeRotation(angle, x, y, z).concat(*this); }
    Transform3D scaled(double sx, double sy, double sz = 1) const { return makeScale(sx, sy, sz).concat(*this); }
    Transform3D translated(double tx, double ty, double tz = 0) const { return makeTranslation(tx, ty, tz).concat(*this); }

    bool isIdentity() const { return *this == Transform3D(); }
    bool isAffine() const;
    QTransform affine() const { return QTransform(m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]); }
    // Projection onto the z = 0 plane (keeps perspective).
    QTransform projected() const;
    static Transform3D lerp(const Transform3D& a, const Transform3D& b, double t);
    bool operator==(const Transform3D& o) const;
};

}  // namespace kit::ui

Q_DECLARE_METATYPE(kit::ui::Transform3D)
