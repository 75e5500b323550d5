/*
 * Starts the rating prompt as soon as the node is initialised, and records a rating in the
 * settings.
 */
#include "frontend/ReviewNode.h"

#include "core/GameFileDataInfo.h"
#include "core/LocalDataFiles.h"

ReviewNode* ReviewNode::create() {
    return eng::createWithInit(new ReviewNode());
}

bool ReviewNode::init() {
    if (!eng::Node::init()) return false;
    // The listener and the texts are set before start, so the prompt has them from its first
    // moment.
    plat::Review::setListener(&listener_);
    plat::Review::setTitle(getLocalString("app_name"));
    plat::Review::setMessage(getLocalString("msg_review"));
    plat::Review::setCancelButtonTitle(getLocalString("rate_not"));
    plat::Review::setRateButtonTitle(getLocalString("rate_now"));
    plat::Review::setRateLaterButtonTitle(getLocalString("rate_later"));
    plat::Review::start();
    return true;
}

void ReviewNode::Listener::onRate() {
    setIntegerForKey("review", 1);
}
