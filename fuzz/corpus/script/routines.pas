procedure Swap(var a, b); var t; begin t := a; a := b; b := t; end;
procedure Show(const s: string; n: Integer = 7); begin print(s + IntToStr(n)); end;
function F(n): Integer; begin if n < 2 then Result := n else Result := F(n-1) + F(n-2) end;
var x, y; begin x := 1; y := 2; Swap(x, y); Show('n='); Show('n=', F(x)) end.