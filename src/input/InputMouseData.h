// The mouse as plain states: buttons, cursor points and the wheel, before any game mapping.
#pragma once

#include "base/Dictionary.h"
#include "data/Record.h"
#include "input/InputRecord.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

class InputMouseData : public cocos2d::Ref {
public:
    // One button: 0 left, 1 right, 2 middle.
    class InputData : public InputRecord {
    public:
        static InputData* create(int button);

        virtual bool init(int button);
        virtual int getButton() const { return button; }

        int button = 0;

    protected:
        InputData() = default;
    };

    CREATE_FUNC(InputMouseData);
    ~InputMouseData() override;

    virtual bool init();
    CC_SYNTHESIZE_PASS_BY_REF(cocos2d::Vec2, _movePoint, MovePoint);
    CC_SYNTHESIZE_PASS_BY_REF(cocos2d::Vec2, _startPoint, StartPoint);
    RIMO_PROPERTY(cocos2d::__Dictionary*, inputList, InputList)
    CC_SYNTHESIZE(bool, _wheelTrigger, WheelTrigger);
    CC_SYNTHESIZE(bool, _wheelRelease, WheelRelease);

public:
    // The button's record, made on first use; null only when it can't be made.
    InputData* getInputData(int button);
    bool isPressOr() const;

    // Event entry points (cursor positions in the view's coordinates, y up).
    void buttonDown(int button, const cocos2d::Vec2& cursor);
    void buttonUp(int button, const cocos2d::Vec2& cursor);
    void moved(const cocos2d::Vec2& cursor);

    // Stores a cursor position; returns the previous one.
    cocos2d::Vec2 setPoint(const cocos2d::Vec2& point);
    // Stores a wheel amount and starts its one-frame trigger; returns the previous amount.
    cocos2d::Vec2 setScrollPoint(const cocos2d::Vec2& scroll);
    void setMove(bool move);

    const cocos2d::Vec2& getPoint() const { return _point; }
    const cocos2d::Vec2& getOldPoint() const { return _oldPoint; }
    const cocos2d::Vec2& getScrollPoint() const { return _scrollPoint; }
    const cocos2d::Vec2& getOldScrollPoint() const { return _oldScrollPoint; }
    bool getMove() const { return _move; }

    // Ends the one-frame states: button triggers and releases, the move flag and the wheel steps.
    void update();
    void reset();

    // A point of a y-up space of size `from` in a y-down space of size `to`.
    static cocos2d::Vec2 CalcTransLeftUp(const cocos2d::Vec2& point, const cocos2d::Size& from,
                                         const cocos2d::Size& to);

protected:
    InputMouseData();

    cocos2d::Vec2 _point;
    cocos2d::Vec2 _oldPoint;
    cocos2d::Vec2 _scrollPoint;
    cocos2d::Vec2 _oldScrollPoint;
    bool _move = false;
    bool _moveNew = false;
    bool _wheelNew = false;
};
