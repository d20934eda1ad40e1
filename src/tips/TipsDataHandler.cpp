/*
 * Binds the tip catalogue's fields to the names they are described under; the component's two
 * lists hold TipList and normalTipList elements, so both element types carry a description of
 * their own.
 */
#include "tips/TipsDataHandler.h"

void TipList::Describe(eng::TypeInfo<TipList>& t) {
    t.Field("tipName", &TipList::tipName)
        .Field("imageCount", &TipList::imageCount)
        .Field("tipKeyName", &TipList::tipKeyName)
        .Field("tipSprites", &TipList::tipSprites);
}

void normalTipList::Describe(eng::TypeInfo<normalTipList>& t) {
    t.Field("tipName", &normalTipList::tipName).Field("tipKeyName", &normalTipList::tipKeyName);
}

void TipsDataHandler::Describe(eng::TypeInfo<TipsDataHandler>& t) {
    t.Field("tipList", &TipsDataHandler::tipList).Field("normalTipLists", &TipsDataHandler::normalTipLists);
}

HE_REGISTER_COMPONENT(TipsDataHandler)
