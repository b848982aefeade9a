// Step-wise planners that move an instance toward a goal around obstacles:
// the linear planner steps straight at the goal and stops in front of an
// obstacle; the potential-field planner turns away from obstacles, a limited
// turn per step. Each works one step at a time on the instance, or records a
// whole simulated route in a path and puts the instance back.
#pragma once

class CInstance;
class CPath;

// The potential-field planner's settings, shared by every instance for the
// whole run.
struct PotentialSettings
{
    float maxrot = 30;  // largest turn in degrees from the current direction
    float rotstep = 10; // degrees between tried directions
    float ahead = 3;    // steps ahead the look-ahead test reaches
    bool onspot = true; // turn on the spot by maxrot when no direction works
};
extern PotentialSettings g_PotentialSettings;

// The direction from (x1, y1) to (x2, y2) in [0, 360), counter-clockwise with
// y pointing down; 0 for a non-finite one.
float Motion_PointDirection(float x1, float y1, float x2, float y2);
// Whether the instance placed at (x, y) meets no obstacle: with obj -3 no
// instance at all (checkall) or no solid one; else no instance of obj.
bool Motion_IsFree(CInstance* instance, float x, float y, int obj, bool checkall);

// Each step answers true when the goal lay within one step (even when the
// goal itself is blocked and nothing moved).
bool Motion_Linear_Step(CInstance* instance, float x, float y, float stepsize, int obj, bool checkall);
bool Motion_Potential_Step(CInstance* instance, float x, float y, float stepsize, int obj, bool checkall);
// maxrot, rotstep and ahead below 1 become 1.
void Motion_Potential_Settings(float maxrot, float rotstep, float ahead, bool onspot);

// Each path planner clears the path, makes it straight and open and records
// the simulated route from the instance's position; it answers true when the
// goal was reached, and puts the instance back as it was in every case. A
// step size that is not above 0, a factor below 1, or a goal, position, step
// size or factor that is not finite answers false with the path untouched.
bool Motion_Linear_Path(CInstance* instance, CPath* path, float x, float y, float stepsize, int obj,
                        bool checkall);
// The route may grow to factor times the straight distance; a failed search
// leaves its partial route in the path.
bool Motion_Potential_Path(CInstance* instance, CPath* path, float x, float y, float stepsize, float factor,
                           int obj, bool checkall);
