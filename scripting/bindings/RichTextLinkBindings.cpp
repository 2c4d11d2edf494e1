/*
 * Gives scripts a RichTextLink class whose single property reads and writes the C++ member
 * linkText through a member pointer.
 */
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "ui/richtext/RichTextLink.h"

namespace orv {

void BindRichTextLink(bind::Registry& registry) {
    using ui::RichTextLink;
    registry.Class<RichTextLink>("RichTextLink", "The link text of a clickable rich-text image.")
        .Property("linkText", &RichTextLink::linkText, "The link the image stands for.");
}

}  // namespace orv
