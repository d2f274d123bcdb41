/*
 * Holds each colour once as a compile-time number and hands it to QML through read-only
 * properties. A binding on a property calls its static getter, which builds a QColor from the
 * Palette constant of the same name, so changing the constant changes both the C++ and the QML
 * side. The corner radii exist only as members of the QML object and have no constant for C++ to
 * read. Nothing here changes at run time, hence no property has a change signal.
 */
#pragma once

// The one theme of the program: the fourteen palette colours and the sizes
// that the controls share. QML reads it as the singleton AppTheme; C++ uses
// the Palette constants.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Palette {
// The digits are alpha, red, green, blue: 0xFF6011EE is alpha 255 (opaque), red 96, green 17, blue
// 238. A constant written without the leading FF would have alpha 0 and come out fully transparent
// from the getters below.
inline constexpr QRgb accent = 0xFF6011EE;
inline constexpr QRgb secondaryViolet = 0xFF7C3AED;
// This and the next two are neutral greys of rising lightness, with 18, 30 and 44 in each channel.
inline constexpr QRgb background = 0xFF121212;
inline constexpr QRgb surface = 0xFF1E1E1E;
inline constexpr QRgb dividerGrey = 0xFF2C2C2C;
inline constexpr QRgb inputBorderSlate = 0xFF334155;
inline constexpr QRgb secondaryGrey = 0xFFB0B0B0;
inline constexpr QRgb mutedGrey = 0xFF757575;
inline constexpr QRgb errorRed = 0xFFEF4444;
inline constexpr QRgb successGreen = 0xFF22C55E;
inline constexpr QRgb infoBlue = 0xFF3B82F6;
inline constexpr QRgb warningOrange = 0xFFF97316;
inline constexpr QRgb amber = 0xFFF59E0B;
inline constexpr QRgb slateGrey = 0xFF64748B;
// Text and icons on the accent, violet, error red, surface and background.
inline constexpr QRgb onColour = 0xFFFFFFFF;
} // namespace Palette

// The QML engine makes the instance itself, which needs the default constructor inherited from
// QObject. A new colour needs its constant, its property and its getter.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor secondaryViolet READ secondaryViolet CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor dividerGrey READ dividerGrey CONSTANT)
    Q_PROPERTY(QColor inputBorderSlate READ inputBorderSlate CONSTANT)
    Q_PROPERTY(QColor secondaryGrey READ secondaryGrey CONSTANT)
    Q_PROPERTY(QColor mutedGrey READ mutedGrey CONSTANT)
    Q_PROPERTY(QColor errorRed READ errorRed CONSTANT)
    Q_PROPERTY(QColor successGreen READ successGreen CONSTANT)
    Q_PROPERTY(QColor infoBlue READ infoBlue CONSTANT)
    Q_PROPERTY(QColor warningOrange READ warningOrange CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor slateGrey READ slateGrey CONSTANT)
    Q_PROPERTY(QColor onColour READ onColour CONSTANT)

    Q_PROPERTY(int cardRadius MEMBER m_cardRadius CONSTANT)
    Q_PROPERTY(int inputRadius MEMBER m_inputRadius CONSTANT)
    Q_PROPERTY(int buttonRadius MEMBER m_buttonRadius CONSTANT)
    Q_PROPERTY(int chipRadius MEMBER m_chipRadius CONSTANT)
    Q_PROPERTY(int messageBarRadius MEMBER m_messageBarRadius CONSTANT)

public:
    using QObject::QObject;

    // fromRgba keeps the constant's alpha, whereas the QColor constructor taking a QRgb ignores
    // it. The getters are static because they read no member, so C++ can call them without an
    // instance.
    [[nodiscard]] static QColor accent() { return QColor::fromRgba(Palette::accent); }
    [[nodiscard]] static QColor secondaryViolet() { return QColor::fromRgba(Palette::secondaryViolet); }
    [[nodiscard]] static QColor background() { return QColor::fromRgba(Palette::background); }
    [[nodiscard]] static QColor surface() { return QColor::fromRgba(Palette::surface); }
    [[nodiscard]] static QColor dividerGrey() { return QColor::fromRgba(Palette::dividerGrey); }
    [[nodiscard]] static QColor inputBorderSlate() { return QColor::fromRgba(Palette::inputBorderSlate); }
    [[nodiscard]] static QColor secondaryGrey() { return QColor::fromRgba(Palette::secondaryGrey); }
    [[nodiscard]] static QColor mutedGrey() { return QColor::fromRgba(Palette::mutedGrey); }
    [[nodiscard]] static QColor errorRed() { return QColor::fromRgba(Palette::errorRed); }
    [[nodiscard]] static QColor successGreen() { return QColor::fromRgba(Palette::successGreen); }
    [[nodiscard]] static QColor infoBlue() { return QColor::fromRgba(Palette::infoBlue); }
    [[nodiscard]] static QColor warningOrange() { return QColor::fromRgba(Palette::warningOrange); }
    [[nodiscard]] static QColor amber() { return QColor::fromRgba(Palette::amber); }
    [[nodiscard]] static QColor slateGrey() { return QColor::fromRgba(Palette::slateGrey); }
    [[nodiscard]] static QColor onColour() { return QColor::fromRgba(Palette::onColour); }

private:
    // Read directly by the MEMBER properties; CONSTANT keeps QML from assigning to them.
    int m_cardRadius = 16;
    int m_inputRadius = 12;
    int m_buttonRadius = 12;
    int m_chipRadius = 20;
    int m_messageBarRadius = 12;
};
