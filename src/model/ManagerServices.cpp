/*
 * Default behaviour of the controller services: a shared idle instance for programs without a
 * controller, and the setters for the current document, text box and graphic, which keep at most
 * one of text box and graphic current.
 */
#include "model/ManagerServices.h"

#include "model/VexaDocument.h"

ManagerServices& ManagerServices::idle()
{
    // A function-local static, built on first call and shared by every caller.
    static ManagerServices none;
    return none;
}

void ManagerServices::setCurrentText(TextBoxItem* text)
{
    // Cleared first, so a null item or no current document leaves none current.
    current.text = nullptr;
    if (text && current.document) {
        current.text = text;
        current.graphic = nullptr;
        update();
        current.document->replot();
    }
}

void ManagerServices::setCurrentGraphic(GraphicItem* graphic)
{
    current.graphic = nullptr;
    if (graphic && current.document) {
        current.graphic = graphic;
        current.text = nullptr;
        update();
        current.document->replot();
    }
}

void ManagerServices::setCurrentDoc(VexaDocument* document, VexaDocument* main)
{
    current.text = nullptr;
    current.graphic = nullptr;
    if (document && main) {
        current.document = document;
        current.main = main;
        current.drawing = document;
        update();
    } else {
        // Either argument being null clears all three document pointers.
        current.document = current.main = current.drawing = nullptr;
    }
}
