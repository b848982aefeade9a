#include "services/ExternalFunctions.h"

void F_ExternalDefine(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalFree(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalDefine0(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall0(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalDefine1(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall1(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalDefine2(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall2(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalDefine3(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall3(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalDefine4(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall4(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalDefine5(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall5(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalDefine6(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall6(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalDefine7(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall7(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalDefine8(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ExternalCall8(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
