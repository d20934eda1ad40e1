/*
 * Describes the tip catalogue's fields by name, with no logic of its own. The two entry structs
 * carry their own descriptions, as TipsDataHandler names only the lists that hold them.
 */
#include "game/tips/TipsDataHandler.h"

void TipList::Describe(eng::TypeInfo<TipList>& t) {
    t.Field<&TipList::tipName>("tipName")
        .Field<&TipList::imageCount>("imageCount")
        .Field<&TipList::tipKeyName>("tipKeyName")
        .Field<&TipList::tipSprites>("tipSprites")
        .Field<&TipList::tipSteps>("tipSteps");
}

void normalTipList::Describe(eng::TypeInfo<normalTipList>& t) {
    t.Field<&normalTipList::tipName>("tipName").Field<&normalTipList::tipKeyName>("tipKeyName");
}

void TipsDataHandler::Describe(eng::TypeInfo<TipsDataHandler>& t) {
    t.Field<&TipsDataHandler::tipList>("tipList").Field<&TipsDataHandler::normalTipLists>("normalTipLists");
}
