// The scenery of planet rims, near row and background row: each shows one
// sprite of its series, picked when it is made. Weighted series name a
// sprite more than once. Everything else comes from the parents.

#include "game/bodies/SurfaceFeature.h"

// Six sprites, each listed once, so none is favoured; oDarkDark draws from a separate set of the
// same length.
void qbl_Object_oDark_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sDark1, res::sDark2, res::sDark3, res::sDark4, res::sDark5, res::sDark6});
}

// Lists in these events run from two to seven entries, so a sprite can be added or dropped without
// changing a count here.
void qbl_Object_oHill_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sHill1, res::sHill2, res::sHill3, res::sHill4, res::sHill5, res::sHill6, res::sHill7});
}

// The background object oSepiaRockDist has its own list, and nothing here pairs a near pick with a
// distant one.
void qbl_Object_oSepiaRock_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sSepiaRock1, res::sSepiaRock2, res::sSepiaRock3, res::sSepiaRock4, res::sSepiaRock5,
                res::sSepiaRock6});
}

// The sprites are named sDeepBlueRock while the object is oBlueRock, so a search for one name
// misses the other.
void qbl_Object_oBlueRock_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sDeepBlueRock1, res::sDeepBlueRock2, res::sDeepBlueRock3, res::sDeepBlueRock4,
                res::sDeepBlueRock5, res::sDeepBlueRock6});
}

void qbl_Object_oReddishRock_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sReddishRock1, res::sReddishRock2, res::sReddishRock3, res::sReddishRock4,
                res::sReddishRock5, res::sReddishRock6});
}

// Starts at sprite 3: numbers 1 and 2 of the same series are listed by oGarnetArch, and the two
// lists do not overlap.
void qbl_Object_oGarnetRock_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sGarnetRock3, res::sGarnetRock4, res::sGarnetRock5, res::sGarnetRock6});
}

// Takes the two garnet sprites that oGarnetRock leaves out. Listing either in both events would
// let the two objects look alike.
void qbl_Object_oGarnetArch_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sGarnetRock1, res::sGarnetRock2});
}

// The pick is made for self, the instance being created, so two brown rocks side by side may show
// different sprites.
void qbl_Object_oBrownRock_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sBrownRock1, res::sBrownRock2, res::sBrownRock3, res::sBrownRock4, res::sBrownRock5,
                res::sBrownRock6});
}

// The distant counterpart, oAquaRockDist, names the same six numbers from a separate Dist set.
void qbl_Object_oAquaRock_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sAquaRock1, res::sAquaRock2, res::sAquaRock3, res::sAquaRock4, res::sAquaRock5,
                res::sAquaRock6});
}

// Seven sprites, where the other coloured rocks list at most six; oVioletRockDist has seven as
// well.
void qbl_Object_oVioletRock_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sVioletRock1, res::sVioletRock2, res::sVioletRock3, res::sVioletRock4, res::sVioletRock5,
                res::sVioletRock6, res::sVioletRock7});
}

// Uses forest mountains 1 to 4 only; 5 to 7 of the same series go to oForestMountainDist2.
void qbl_Object_oForestMountain2_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPlanetForestMountain1, res::sPlanetForestMountain2, res::sPlanetForestMountain3,
                res::sPlanetForestMountain4});
}

void qbl_Object_oPile_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sPile1, res::sPile2, res::sPile3, res::sPile4, res::sPile5});
}

// Four dunes here against two for the distant oSnowDuneDist: the two rows need not match in
// length.
void qbl_Object_oSnowDune2_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPGlacial_Dune1, res::sPGlacial_Dune2, res::sPGlacial_Dune3, res::sPGlacial_Dune4});
}

// Seven different sprites, unlike oHoodoo, whose seven entries hold only five.
void qbl_Object_oBlueMountain_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sBlueMountain1, res::sBlueMountain2, res::sBlueMountain3, res::sBlueMountain4,
                res::sBlueMountain5, res::sBlueMountain6, res::sBlueMountain7});
}

// Sprite 5 fills three of the seven entries and sprites 1 to 4 one each, so it is favoured over
// any of them. The repeats are the weighting: removing them as duplicates would change how often
// each hoodoo appears.
void qbl_Object_oHoodoo_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sHoodoo1, res::sHoodoo2, res::sHoodoo3, res::sHoodoo4, res::sHoodoo5, res::sHoodoo5,
                res::sHoodoo5});
}

// Weighted like oHoodoo: sprite 5 has three entries of seven, the other four sprites one each.
void qbl_Object_oHotMountain_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sHotMountain1, res::sHotMountain2, res::sHotMountain3, res::sHotMountain4,
                res::sHotMountain5, res::sHotMountain5, res::sHotMountain5});
}

// All seven entries are distinct, so a list of this length is not weighted in itself.
void qbl_Object_oJaggy_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(
        self, other,
        {res::sJaggy1, res::sJaggy2, res::sJaggy3, res::sJaggy4, res::sJaggy5, res::sJaggy6, res::sJaggy7});
}

// Sprite 5 is not repeated here as it is in the hoodoo and hot mountain lists, so the five are
// even.
void qbl_Object_oOliveMountain_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sOliveMountain1, res::sOliveMountain2, res::sOliveMountain3, res::sOliveMountain4,
                res::sOliveMountain5});
}

// Six single entries, matched by number in oMagentaRockDist.
void qbl_Object_oMagentaRock_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sMagentaRock1, res::sMagentaRock2, res::sMagentaRock3, res::sMagentaRock4,
                res::sMagentaRock5, res::sMagentaRock6});
}

// Background version of oHill with seven sprites of its own; adding one to oHill does not add it
// here.
void qbl_Object_oHillDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sHillDist1, res::sHillDist2, res::sHillDist3, res::sHillDist4, res::sHillDist5,
                res::sHillDist6, res::sHillDist7});
}

// Six sprites from the sDarkDark set, none of them shared with oDark.
void qbl_Object_oDarkDark_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sDarkDark1, res::sDarkDark2, res::sDarkDark3, res::sDarkDark4, res::sDarkDark5,
                res::sDarkDark6});
}

void qbl_Object_oTuftDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sTuftDist1, res::sTuftDist2, res::sTuftDist3, res::sTuftDist4});
}

// Four near tufts, matched in number by oTuftDist but with separate images.
void qbl_Object_oTuft_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sTuft1, res::sTuft2, res::sTuft3, res::sTuft4});
}

// A change to the aqua series has to be made both here and in oAquaRock to keep the two rows
// alike.
void qbl_Object_oAquaRockDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sAquaRockDist1, res::sAquaRockDist2, res::sAquaRockDist3, res::sAquaRockDist4,
                res::sAquaRockDist5, res::sAquaRockDist6});
}

// The sprite list is the only difference between this event and oSepiaRock's.
void qbl_Object_oSepiaRockDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sSepiaRockDist1, res::sSepiaRockDist2, res::sSepiaRockDist3, res::sSepiaRockDist4,
                res::sSepiaRockDist5, res::sSepiaRockDist6});
}

// As with oBlueRock, the images carry the DeepBlue name and not the object's.
void qbl_Object_oBlueRockDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sDeepBlueRockDist1, res::sDeepBlueRockDist2, res::sDeepBlueRockDist3,
                res::sDeepBlueRockDist4, res::sDeepBlueRockDist5, res::sDeepBlueRockDist6});
}

void qbl_Object_oReddishRockDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sReddishRockDist1, res::sReddishRockDist2, res::sReddishRockDist3,
                res::sReddishRockDist4, res::sReddishRockDist5, res::sReddishRockDist6});
}

// All six garnet numbers stand in one list here; the near row splits them between oGarnetRock and
// oGarnetArch.
void qbl_Object_oGarnetRockDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sGarnetRockDist1, res::sGarnetRockDist2, res::sGarnetRockDist3, res::sGarnetRockDist4,
                res::sGarnetRockDist5, res::sGarnetRockDist6});
}

void qbl_Object_oBrownRockDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sBrownRockDist1, res::sBrownRockDist2, res::sBrownRockDist3, res::sBrownRockDist4,
                res::sBrownRockDist5, res::sBrownRockDist6});
}

// Keeps the seventh sprite that sets the violet series apart from the six-sprite rocks.
void qbl_Object_oVioletRockDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sVioletRockDist1, res::sVioletRockDist2, res::sVioletRockDist3, res::sVioletRockDist4,
                res::sVioletRockDist5, res::sVioletRockDist6, res::sVioletRockDist7});
}

// Has no Dist images: it takes 5 to 7 of the series whose first four serve oForestMountain2.
// Moving a sprite between the rows means editing both lists.
void qbl_Object_oForestMountainDist2_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPlanetForestMountain5, res::sPlanetForestMountain6, res::sPlanetForestMountain7});
}

void qbl_Object_oPileDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPileDist1, res::sPileDist2, res::sPileDist3, res::sPileDist4, res::sPileDist5});
}

// Just two entries, as few as oGarnetArch has, so distant dunes repeat sooner than the four near
// ones.
void qbl_Object_oSnowDuneDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sPGlacial_Dune_Dist1, res::sPGlacial_Dune_Dist2});
}

void qbl_Object_oBlueMountainDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sBlueMountainDist1, res::sBlueMountainDist2, res::sBlueMountainDist3,
                res::sBlueMountainDist4, res::sBlueMountainDist5, res::sBlueMountainDist6,
                res::sBlueMountainDist7});
}

// Names sprite 5 three times just as oHoodoo does, so both rows keep the same mix. A new weighting
// has to go into both lists.
void qbl_Object_oHoodooDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sHoodooDist1, res::sHoodooDist2, res::sHoodooDist3, res::sHoodooDist4, res::sHoodooDist5,
                res::sHoodooDist5, res::sHoodooDist5});
}

void qbl_Object_oOliveMountainDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sOliveMountainDist1, res::sOliveMountainDist2, res::sOliveMountainDist3,
                res::sOliveMountainDist4, res::sOliveMountainDist5});
}

// Six sprites with one entry each, numbered as in oMagentaRock.
void qbl_Object_oMagentaRockDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sMagentaRockDist1, res::sMagentaRockDist2, res::sMagentaRockDist3,
                res::sMagentaRockDist4, res::sMagentaRockDist5, res::sMagentaRockDist6});
}
