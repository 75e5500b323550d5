/*
 * Creates a plain node that carries a fixed tag.
 */
#include "hud/EmptyNode.h"

EmptyNode* EmptyNode::create() {
    return eng::createWithInit(new EmptyNode());
}

bool EmptyNode::init() {
    if (!eng::Node::init()) return false;
    setTag(kTag);
    return true;
}
