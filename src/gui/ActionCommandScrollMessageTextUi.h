// The Show Scrolling Text window: a text resource rolled through a frame, upwards or downwards, by a fixed
// number of pixels per frame (twice as many while its operation key is held, once that key has been let go
// after the window opened). It closes when the text has left the box, or when the object changes its
// action, and can stop objects or the game meanwhile.
//
// Scrolling up, the text starts with its top the top-bottom margin below the box and ends when its last
// line has passed the box's top by that margin; scrolling down, the reverse.
#pragma once

#include "data/Record.h"
#include "data/object/ObjectCommandData.h"
#include "gui/Gui.h"
#include "gui/MessageWindowNode.h"
#include "gui/TextGui.h"

namespace rimo {

class ActionCommandScrollMessageTextUi : public Gui {
public:
    // Null for a text id that names no text resource (one action-log line), or one whose font is missing.
    static ActionCommandScrollMessageTextUi* create(Object* object, Object* lockedObject,
                                                    data::ObjectCommandScrollMessageShowData* settings);

    RIMO_PROPERTY(TextGui*, textGui, TextGui)
    RIMO_PROPERTY(MessageWindowNode*, messageWindowNode, MessageWindowNode)
    RIMO_PROPERTY(data::ObjectCommandScrollMessageShowData*, data, Data)

public:
    virtual bool init(Object* object, Object* lockedObject,
                      data::ObjectCommandScrollMessageShowData* settings);
    void update(float dt) override;
    void remove() override;
    bool checkRemove(Object* object) override;
    bool getObjectStop() override;
    bool getGameStop() override;

    float getScrollPosition() const { return _scrollPosition; }
    float getScrollEnd() const { return _scrollEnd; }

private:
    ActionCommandScrollMessageTextUi() = default;

    int _startActionId = -1;
    Object* _lockedObject = nullptr;
    float _scrollPosition = 0.0f;
    float _scrollEnd = 0.0f;
    bool _keyReleased = true;
};

} // namespace rimo
