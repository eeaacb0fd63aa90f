#pragma once
// The look of the template rows' narrow choice boxes: a slim drop-down arrow
// and a thin frame, so that a field name fits the 49 pixels the design gives
// the box. Everything else is drawn by the application's style.

#include <QProxyStyle>

namespace pellucon {

class TChoiceBoxStyle : public QProxyStyle {
public:
    static constexpr int kArrowWidth = 8;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
};

} // namespace pellucon
