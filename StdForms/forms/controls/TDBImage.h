#pragma once
#include "DataAwareEditor.h"

#include <QByteArray>
#include <QLabel>

// A picture bound to a blob field. The field holds the picture as the bytes of a BMP file,
// the form in which the suite's other programs read it; pasting stores the clipboard's
// picture so, Del empties the field.
class TDBImage : public QLabel, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QByteArray Picture READ Picture WRITE setPicture NOTIFY PictureChanged USER true)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnlyState)
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TDBImage(QWidget* parent = nullptr);

    QByteArray Picture() const { return m_bytes; }
    void setPicture(const QByteArray& bytes);
    // The clipboard's picture into the field; false when the clipboard holds none.
    bool PasteFromClipboard();
    // Empties the field; false when it cannot change.
    bool ClearPicture();
    // The bytes of a BMP file for a picture.
    static QByteArray BmpBytes(const QImage& image);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnlyState(bool on) { m_readOnly = on; }
    using DataAwareEditor::ReadOnly;
    using DataAwareEditor::setReadOnly;

signals:
    void PictureChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showPicture();
    QByteArray m_bytes;
    bool m_readOnly = false;
};
