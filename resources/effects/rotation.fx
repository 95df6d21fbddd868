# Rotation: the picture turned about its centre. Positions relative to the centre ("offset"
# is minus the centre) go to square units ("Scale"), through "coord_transf" (row vector
# times matrix) and back; content at p appears where p' * coord_transf = p. "Mask" keeps
# the turn to its region, showing "Beneath" (the background, bound only with a mask) where
# it shuts the turn out.
# The map is linear, so the vertices carry the turned lookup exactly: one lookup a pixel.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Beneath, Mask; Scale (2), coord_transf (4), offset (2), MaskOn.
# "MainUnmasked" and "MainFXUnmasked" draw the same without a mask: no mask lookups at all.

sampler Background linear clamp
sampler Beneath linear clamp
sampler Mask linear clamp

technique Main
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex turned
    fragment rotation_over

technique MainUnmasked
  pass
    blend off
    cull none
    depth off
    vertex turned
    fragment rotation_unmasked

technique MainFX
  pass
    blend off
    cull none
    depth off
    vertex turned
    fragment rotation

technique MainFXUnmasked
  pass
    blend off
    cull none
    depth off
    vertex turned
    fragment rotation_unmasked

glsl common
uniform vec2 Scale;
uniform float coord_transf[4];
uniform vec2 offset;
uniform sampler2D Background;
// The picture mirrored beyond its edges, worked out here: a clamped sampler costs a software
// rasteriser less than a mirroring one.
vec2 Mirrored(vec2 uv) { return 1.0 - abs(1.0 - mod(uv, 2.0)); }
// What the effect draws at this pixel, before the mask.
vec3 Drawn() {
  vec3 c = texture(Background, Mirrored(v_texcoord0.xy)).rgb;
  return c;
}
end

glsl turned
void main() {
  // As the device places geometry: depth 0..1 to -1..1, the half-pixel centre offset,
  // framebuffer rows from the top.
  vec4 clip = u_proj * (u_worldView * vec4(a_position.xyz, 1.0));
  clip.z = clip.z * 2.0 - clip.w;
  clip.x += clip.w / u_target.x;
  clip.y = -clip.y + clip.w / u_target.y;
  gl_Position = clip;
  v_diffuse = vec4(1.0);
  v_specular = vec3(0.0);
  vec2 p = (a_tex0 + offset) * Scale;
  vec2 q = vec2(p.x * coord_transf[0] + p.y * coord_transf[2], p.x * coord_transf[1] + p.y * coord_transf[3]);
  v_texcoord0 = vec4(q / Scale - offset, 0.0, 1.0);
  v_texcoord1 = vec4(a_tex0, 0.0, 1.0);
}
end

glsl rotation
uniform sampler2D Beneath;
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, v_texcoord1.xy).r : 1.0;
  o_color = vec4(mix(texture(Beneath, v_texcoord1.xy).rgb, c, m), 1.0);
}
end

glsl rotation_over
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, v_texcoord1.xy).r : 1.0;
  o_color = vec4(c, m);
}
end

glsl rotation_unmasked
void main() { o_color = vec4(Drawn(), 1.0); }
end
